// The world-space guards of the shared level interface lie under the corner buttons they guard on
// every screen shape the game supports: the level camera zooms out on 16:9 screens and the canvas
// keeps corner buttons on their corners, so a guard sized for 20:9 alone leaves part of its button
// over the open level, where a tap would place a build object behind the button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "build/BuildStageScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteSheet.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiRect.h"

using namespace gr;

// Both layouts: the left-handed one moves the buttons and their guards to the other side.
class LevelInterface : public ::testing::TestWithParam<bool> {
protected:
    LevelInterface() {
        eng.trace().setQuiet(true);
        if (GetParam()) eng.prefs().setInt("LeftHanded", 1);
    }
    Engine eng{EngineConfig{GRIDRUN_DATA_DIR}};
};

INSTANTIATE_TEST_SUITE_P(Layouts, LevelInterface, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "LeftHanded" : "RightHanded"; });

TEST_P(LevelInterface, GuardsCoverTheirButtonsOnEveryScreenShape) {
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    // 16:9, 20:9 and 21:9: the narrowest and widest playfields and the one the levels are laid out for.
    const std::vector<std::pair<int, int>> screens = {{1920, 1080}, {2400, 1080}, {2520, 1080}};
    const std::vector<std::pair<const char*, const char*>> guarded = {{"InvButton", "InventoryBlocker"},
                                                                      {"StartButton", "StartButtonGuard"}};
    int levels = 0;
    for (const std::string& name : eng.scenes().buildOrder()) {
        ASSERT_TRUE(eng.scenes().loadNow(name, err)) << err;
        eng.frame(1.0 / 60);
        if (!eng.scene().findComponent<BuildStageScript>()) continue;
        ++levels;
        for (auto [w, h] : screens) {
            eng.screen() = Screen{w, h};
            Camera* cam = Camera::main();
            ASSERT_NE(cam, nullptr) << name;
            const CanvasViewport view = CanvasViewport::forScreen();
            for (auto [button, guard] : guarded) {
                SCOPED_TRACE(name + " at " + std::to_string(w) + "x" + std::to_string(h) + ": " + button);
                SceneObject* b = eng.scene().findIncludingInactive(button);
                SceneObject* g = eng.scene().findIncludingInactive(guard);
                ASSERT_NE(b, nullptr);
                ASSERT_NE(g, nullptr);
                Collider2D* col = g->getComponent<Collider2D>();
                ASSERT_NE(col, nullptr);
                const UiBox box = uiBox(*b);
                ASSERT_GT(box.width(), 0);
                const Vec2 points[] = {{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2},
                                       {box.x0, box.y0}, {box.x0, box.y1}, {box.x1, box.y0}, {box.x1, box.y1}};
                for (Vec2 p : points) {
                    const Vec3 at = cam->screenToWorld(view.toPixels(p));
                    EXPECT_TRUE(col->overlapPoint(at.xy()))
                        << "canvas (" << p.x << ", " << p.y << ") is world (" << at.x << ", " << at.y
                        << "), outside " << guard;
                }
            }
        }
        eng.screen() = Screen{};
    }
    EXPECT_GT(levels, 0) << "no level scenes in the build order";
}

// The finish flag is the goal a player looks for: no button of the level interface may stand over
// its picture at any screen shape (on 20:9 the steering buttons come up to y -3, so a flag in a
// bottom corner hides behind them). Only the foot of the pole, the bottom fifth, may touch a button's
// box: a flag on the ground next to a bottom corner meets the round button's top there and still
// shows whole.
TEST_P(LevelInterface, FinishFlagIsClearOfTheCornerButtons) {
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    const std::vector<std::pair<int, int>> screens = {{1920, 1080}, {2400, 1080}, {2520, 1080}};
    const char* buttons[] = {"InvButton", "StartButton", "LeftButton", "RightButton", "PauseButton", "CoinTotal"};
    int flags = 0;
    for (const std::string& name : eng.scenes().buildOrder()) {
        ASSERT_TRUE(eng.scenes().loadNow(name, err)) << err;
        eng.frame(1.0 / 60);
        if (!eng.scene().findComponent<BuildStageScript>()) continue;
        SceneObject* finish = eng.scene().find("Finish");
        ASSERT_NE(finish, nullptr) << name;
        auto* sprite = finish->getComponent<SpriteRenderer>();
        ASSERT_NE(sprite, nullptr) << name;
        const SpriteSheet* sheet = sprite->currentSheet();
        const SpriteFrame* frame = sprite->currentFrame();
        ASSERT_TRUE(sheet && frame) << name;
        ++flags;
        // The picture's world box: the frame's size in units around its pivot at the flag's foot.
        const Vec3 foot = finish->transform().position();
        const float w = frame->w / sheet->ppu, h = frame->h / sheet->ppu;
        const float fx0 = foot.x - sheet->pivotX * w, fy0 = foot.y - sheet->pivotY * h + 0.2f * h;
        for (auto [sw, sh] : screens) {
            eng.screen() = Screen{sw, sh};
            Camera* cam = Camera::main();
            ASSERT_NE(cam, nullptr) << name;
            const CanvasViewport view = CanvasViewport::forScreen();
            const Vec2 a = view.toCanvas(cam->worldToScreen({fx0, fy0, 0}));
            const Vec2 b = view.toCanvas(cam->worldToScreen({fx0 + w, fy0 + 0.8f * h, 0}));
            const UiBox flag{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            for (const char* button : buttons) {
                SceneObject* o = eng.scene().findIncludingInactive(button);
                ASSERT_NE(o, nullptr) << name << ": " << button;
                const UiBox box = uiBox(*o);
                const bool overlap = box.x0 < flag.x1 && flag.x0 < box.x1 && box.y0 < flag.y1 && flag.y0 < box.y1;
                EXPECT_FALSE(overlap) << name << " at " << sw << "x" << sh << ": " << button << " (canvas "
                                      << box.x0 << ".." << box.x1 << ", " << box.y0 << ".." << box.y1
                                      << ") covers the flag (" << flag.x0 << ".." << flag.x1 << ", " << flag.y0
                                      << ".." << flag.y1 << ")";
            }
        }
        eng.screen() = Screen{};
    }
    EXPECT_GT(flags, 0) << "no level scenes in the build order";
}

// The controls shown together never cover one another, on any screen shape, in either layout: the
// build stage's (inventory, its pause, start, the chosen kind, the coin total) and the play stage's
// (steering, pause, the coin total and this run's coins). In the left-handed layout start and the
// inventory sit on the left, and steering keeps left on the left.
TEST_P(LevelInterface, ControlsShownTogetherDoNotOverlap) {
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    ASSERT_TRUE(eng.scenes().loadNow("Desert1", err)) << err;
    eng.frame(1.0 / 60);
    const std::vector<std::vector<const char*>> stages = {
        {"InvButton", "BuildPauseButton", "StartButton", "SlopeImage", "CoinTotal"},
        {"LeftButton", "RightButton", "PauseButton", "CoinTotal", "RunCoinsPanel"}};
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1920, 1080}, {2400, 1080}, {2520, 1080}}) {
        eng.screen() = Screen{w, h};
        const CanvasViewport view = CanvasViewport::forScreen();
        for (const auto& stage : stages) {
            for (size_t i = 0; i < stage.size(); ++i) {
                SceneObject* a = eng.scene().findIncludingInactive(stage[i]);
                ASSERT_NE(a, nullptr) << stage[i];
                const UiBox ba = uiBox(*a);
                EXPECT_TRUE(ba.x0 >= view.area.x0 && ba.x1 <= view.area.x1 && ba.y0 >= view.area.y0 && ba.y1 <= view.area.y1)
                    << stage[i] << " leaves the screen at " << w << "x" << h;
                for (size_t j = i + 1; j < stage.size(); ++j) {
                    const UiBox bb = uiBox(*eng.scene().findIncludingInactive(stage[j]));
                    const bool overlap = ba.x0 < bb.x1 && bb.x0 < ba.x1 && ba.y0 < bb.y1 && bb.y0 < ba.y1;
                    EXPECT_FALSE(overlap) << stage[i] << " covers " << stage[j] << " at " << w << "x" << h;
                }
            }
        }
        const float mid = 0;
        const auto centreX = [&](const char* name) {
            const UiBox b = uiBox(*eng.scene().findIncludingInactive(name));
            return (b.x0 + b.x1) / 2;
        };
        const bool left = GetParam();
        EXPECT_EQ(centreX("StartButton") < mid, left);
        EXPECT_EQ(centreX("InvButton") < mid, !left);
        EXPECT_EQ(centreX("PauseButton") < mid, left);
        EXPECT_LT(centreX("LeftButton"), centreX("RightButton"));
    }
    eng.screen() = Screen{};
}
