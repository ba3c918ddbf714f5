// Every text the shipped scenes and templates show fits the width of its box: a line wider than its
// box spills over the panel it sits on (the tutorial's pages did).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiRect.h"

using namespace gr;

TEST(ShippedTexts, EveryTextFitsTheWidthOfItsBox) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    Fonts& fonts = eng.system<Fonts>();
    // Laid out in the reference area itself: one target pixel per reference pixel.
    const CanvasViewport reference = CanvasViewport::forTarget(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
    int measured = 0;
    for (const std::string& name : eng.scenes().buildOrder()) {
        // As loaded: the texts the scene data gives, before any behaviour rewrites them.
        ASSERT_TRUE(eng.scenes().loadNow(name, err)) << err;
        eng.scene().forEachObject([&](SceneObject& o) {
            for (Text* t : o.getComponents<Text>()) {
                if (t->text().empty()) continue;
                UiPlacement place;
                if (!uiPlacement(o, reference, place)) continue;
                const int px = static_cast<int>(std::lround(t->fontSize * place.scale.y));
                const TextImage* img = fonts.render(t->font, t->text(), px, 0);
                ASSERT_NE(img, nullptr) << name << ": " << o.name << " (font " << t->font << ")";
                ++measured;
                EXPECT_LE(img->w, place.box.width() + 0.5f)
                    << name << ": " << o.name << " \"" << t->text() << "\" is " << img->w << " px wide in a box of "
                    << place.box.width();
            }
        });
    }
    EXPECT_GT(measured, 0);
}
