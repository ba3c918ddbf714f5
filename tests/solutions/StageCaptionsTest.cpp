// The "Build!" and "Go!" captions and the coin total of the shared level interface stay readable
// over the pale desert sky: the captions' white letters have a dark copy just below them, and the
// coin total's number sits on a dark panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "build/BuildStageScript.h"
#include "flow/Tutorial.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Png.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiRect.h"

using namespace gr;

namespace {

struct Counts {
    int white = 0, dark = 0;
};

// White and dark pixels of a 1200 x 540 frame inside the box of `caption`.
Counts countCaption(Engine& eng, const char* caption) {
    Counts c;
    SceneObject* o = eng.scene().find(caption);
    EXPECT_NE(o, nullptr) << caption << " is not shown";
    if (!o) return c;
    const UiBox box = uiBox(*o);
    const CanvasViewport view = CanvasViewport::forTarget(1200, 540);
    const Vec2 a = view.toPixels({box.x0, box.y1}), b = view.toPixels({box.x1, box.y0});
    PngImage img;
    std::string err;
    EXPECT_TRUE(renderFrameImage(img, 1200, 540, err)) << err;
    for (int y = std::max(0, int(a.y)); y < std::min(img.h, int(b.y)); ++y)
        for (int x = std::max(0, int(a.x)); x < std::min(img.w, int(b.x)); ++x) {
            const uint32_t p = img.rgba[size_t(y) * img.w + x];
            const int r = p >> 24, g = (p >> 16) & 255, bl = (p >> 8) & 255;
            if (r > 235 && g > 235 && bl > 235) ++c.white;
            if (r * 3 + g * 6 + bl < 1000) ++c.dark;  // luminance below about 0.4
        }
    return c;
}

}  // namespace

TEST(StageCaptions, StandOutFromTheDesertSky) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    // A desert level without a tutorial page over the caption.
    ASSERT_TRUE(eng.scenes().loadNow("Desert5", err)) << err;
    for (int i = 0; i < 75; ++i) eng.frame(1.0 / 60);  // the fade-in is over, "Build!" is up
    const Counts build = countCaption(eng, "BuildStageText");
    EXPECT_GT(build.white, 300) << "\"Build!\" is drawn";
    EXPECT_GT(build.dark, build.white / 3) << "\"Build!\": white " << build.white << ", dark " << build.dark;
    // The coin total's white number changes as coins are counted; it stands on a dark panel instead.
    const Counts total = countCaption(eng, "PlayerCoinsText");
    EXPECT_GT(total.white, 100) << "the coin total is drawn";
    EXPECT_GT(total.dark, total.white) << "coin total: white " << total.white << ", dark " << total.dark;

    auto* stage = eng.scene().findComponent<BuildStageScript>();
    ASSERT_NE(stage, nullptr);
    stage->startPlay();
    for (int i = 0; i < 30; ++i) eng.frame(1.0 / 60);
    const Counts go = countCaption(eng, "PlayStageText");
    EXPECT_GT(go.white, 300) << "\"Go!\" is drawn";
    EXPECT_GT(go.dark, go.white / 3) << "\"Go!\": white " << go.white << ", dark " << go.dark;
}

// On a level with a tutorial the "Build!" caption waits for the pages to be closed: played on its
// own timer it came and went behind them, and a new player never saw it.
TEST(StageCaptions, BuildCaptionWaitsForTheTutorial) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    ASSERT_TRUE(eng.scenes().loadNow("Desert1", err)) << err;  // a fresh store: its tutorial shows
    auto* tutorial = eng.scene().findComponent<Tutorial>();
    ASSERT_NE(tutorial, nullptr) << "Desert1 opens with its tutorial";
    for (int i = 0; i < 240; ++i) {
        eng.frame(1.0 / 60);
        ASSERT_EQ(eng.scene().find("BuildStageText"), nullptr) << "\"Build!\" shown behind the tutorial, frame " << i;
    }
    tutorial->closeTutorial();
    for (int i = 0; i < 50; ++i) eng.frame(1.0 / 60);  // 0.75 s after the close, and a little
    EXPECT_NE(eng.scene().find("BuildStageText"), nullptr) << "\"Build!\" comes once the tutorial is closed";
}
