// Every text of the menus and of the level interface is readable on the smallest phone the game
// supports, a 5" 16:9 screen: its letters stand at least 2.5 mm tall there. A text's height is
// measured on the glyphs the game draws, "Hg" rendered in its font at the pixel size it shows at
// (cap top to descender foot: the height a line of words takes on the glass).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiRect.h"

namespace gr::test {
namespace {

constexpr int kScreenW = 1920, kScreenH = 1080;
constexpr double kDiagonalInches = 5.0;
constexpr double kMinimumMm = 2.5;

double millimetresPerPixel() {
    const double diagonalPx = std::hypot(double(kScreenW), double(kScreenH));
    return kDiagonalInches * 25.4 / diagonalPx;
}

/// Rows from the top of the highest ink to the foot of the lowest (alpha at least half).
int inkRows(const TextImage& img) {
    int top = -1, bottom = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if ((img.rgba[size_t(y) * img.w + x] & 0xffu) >= 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(TextSize, NoTextUnderTwoAndAHalfMillimetresOnAFiveInchPhone) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    eng.screen() = Screen{kScreenW, kScreenH};
    const double mmPerPx = millimetresPerPixel();
    Fonts& fonts = eng.system<Fonts>();
    std::ostringstream small;
    int measured = 0;
    double smallestMm = 1e9;
    for (const std::string& name : eng.scenes().buildOrder()) {
        ASSERT_TRUE(eng.scenes().loadNow(name, err)) << err;
        eng.frame(1.0 / 60);
        const CanvasViewport vp = CanvasViewport::forScreen();
        eng.scene().forEachObject([&](SceneObject& o) {
            const Text* t = o.getComponent<Text>();
            UiPlacement place;
            if (!t || !uiPlacement(o, vp, place)) return;
            const int px = static_cast<int>(std::lround(t->fontSize * place.scale.y * vp.scale));
            const TextImage* img = px > 0 ? fonts.render(t->font, "Hg", px) : nullptr;
            ASSERT_NE(img, nullptr) << name << ": " << o.name << " (font " << t->font << ")";
            const double mm = inkRows(*img) * mmPerPx;
            ++measured;
            smallestMm = std::min(smallestMm, mm);
            if (mm < kMinimumMm)
                small << "\n  " << name << ": " << o.name << " \"" << t->text() << "\" fontSize " << t->fontSize
                      << " is " << mm << " mm";
        });
    }
    EXPECT_GT(measured, 100) << "the menus and levels have far more texts than that";
    EXPECT_TRUE(small.str().empty()) << "texts under " << kMinimumMm << " mm:" << small.str();
    RecordProperty("smallest_text_mm", std::to_string(smallestMm));
}

}  // namespace
}  // namespace gr::test
