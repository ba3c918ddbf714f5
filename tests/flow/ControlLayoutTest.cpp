// The player's own layout of the level's controls, end to end on the shipped scenes: the settings'
// layout screen shows the controls where a level has them, moves them by mouse and by finger,
// resizes them by the handle and by a pinch, keeps them on screen and apart, stores the layout for
// the screen's shape and resets it; a level then stands its controls there, with the start
// button's guard and the build stage's pause along, and they still work.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "flow/ControlLayoutEditor.h"
#include "platform/app/HeldPointers.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiRect.h"
#include "support/Harness.h"

namespace gr::test {
namespace {

const char* kControls[] = {"LeftButton", "RightButton", "StartButton", "PauseButton"};
const char* kFixed[] = {"InvButton", "CoinTotal", "RunCoinsPanel"};

Vec2 centreOf(const UiBox& b) { return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}; }
bool overlap(const UiBox& a, const UiBox& b) {
    return a.x0 < b.x1 - 0.5f && b.x0 < a.x1 - 0.5f && a.y0 < b.y1 - 0.5f && b.y0 < a.y1 - 0.5f;
}

class ControlLayoutTest : public ::testing::Test, public Harness {
protected:
    ControlLayoutTest() {
        eng.trace().setQuiet(true);
        std::string err;
        EXPECT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
        store().setInt("Desert1Tutorial", 1);  // the build stage takes presses from the start
    }
    void open(const std::string& scene) {
        std::string err;
        ASSERT_TRUE(eng.scenes().loadNow(scene, err)) << err;
        frames(1);
    }
    void openLayoutScreen() {
        open("SettingsOk");
        tap(centreOf(box("NextPageButton")));
        tap(centreOf(box("LayoutButton")));
        ASSERT_TRUE(shown("LayoutScreen"));
    }
    UiBox box(const std::string& name) {
        SceneObject* o = find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? uiBox(*o) : UiBox{};
    }
    Vec2 px(Vec2 canvas) { return CanvasViewport::forScreen().toPixels(canvas); }
    void tap(Vec2 canvas) {
        eng.input().pressPointer(px(canvas));
        frames(1);
        eng.input().releasePointer(px(canvas));
        frames(1);
    }
    /// Presses at `from`, moves in steps to `to` and lets go there (canvas points).
    void drag(Vec2 from, Vec2 to, int steps = 8) {
        eng.input().pressPointer(px(from));
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            eng.input().movePointer(px(from + (to - from) * (float(i) / steps)));
            frames(1);
        }
        eng.input().releasePointer(px(to));
        frames(1);
    }
    /// The layout screen's copies (or the level's controls) are on screen and clear of one another,
    /// but for the start button and the steering buttons, which are never shown together.
    void expectClearOnScreen(const std::string& prefix) {
        const UiBox view = CanvasViewport::forScreen().area;
        std::vector<std::pair<std::string, UiBox>> boxes;
        for (const char* c : kControls) boxes.push_back({c, box(prefix + c)});
        for (size_t i = 0; i < boxes.size(); ++i) {
            const UiBox& b = boxes[i].second;
            EXPECT_TRUE(b.x0 >= view.x0 - 0.5f && b.x1 <= view.x1 + 0.5f && b.y0 >= view.y0 - 0.5f && b.y1 <= view.y1 + 0.5f)
                << boxes[i].first << " leaves the screen";
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                if (boxes[j].first == "StartButton" && i < 2) continue;
                EXPECT_FALSE(overlap(b, boxes[j].second)) << boxes[i].first << " covers " << boxes[j].first;
            }
        }
    }
    /// The level's controls (or the layout screen's copies, by prefix) by name.
    std::map<std::string, UiBox> controlBoxes(const std::string& prefix = "") {
        std::map<std::string, UiBox> out;
        for (const char* c : kControls) out[c] = box(prefix + c);
        return out;
    }
};

// The layout screen starts from the level's own places, for both hands, on every screen shape.
TEST_F(ControlLayoutTest, TheLayoutScreenShowsTheControlsWhereALevelHasThem) {
    for (bool leftHanded : {false, true}) {
        store().setInt("LeftHanded", leftHanded ? 1 : 0);
        for (auto [w, h] : std::vector<std::pair<int, int>>{{2400, 1080}, {1920, 1080}, {1440, 1080}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (leftHanded ? " left-handed" : ""));
            eng.screen() = Screen{w, h};
            open("Desert1");
            const auto level = controlBoxes();
            std::map<std::string, UiBox> fixed;
            for (const char* f : kFixed) fixed[f] = box(f);
            openLayoutScreen();
            const auto screen = controlBoxes("Layout");
            for (const char* c : kControls) {
                EXPECT_NEAR(screen.at(c).x0, level.at(c).x0, 0.5f) << c;
                EXPECT_NEAR(screen.at(c).y0, level.at(c).y0, 0.5f) << c;
                EXPECT_NEAR(screen.at(c).width(), level.at(c).width(), 0.5f) << c;
            }
            const std::map<std::string, std::string> copies = {
                {"InvButton", "LayoutInvButton"}, {"CoinTotal", "LayoutCoinTotal"}, {"RunCoinsPanel", "LayoutRunCoins"}};
            for (const auto& [f, copy] : copies) {
                EXPECT_NEAR(box(copy).x0, fixed.at(f).x0, 0.5f) << f;
                EXPECT_NEAR(box(copy).y1, fixed.at(f).y1, 0.5f) << f;
                EXPECT_NEAR(box(copy).width(), fixed.at(f).width(), 0.5f) << f;
            }
        }
    }
}

TEST_F(ControlLayoutTest, DraggingMovesAControlAndKeepsItOnScreenAndClear) {
    eng.screen() = Screen{2400, 1080};
    openLayoutScreen();
    EXPECT_FALSE(shown("LayoutStartButton")) << "play's controls come first";
    tap(centreOf(box("LayoutStageButton")));
    ASSERT_TRUE(shown("LayoutStartButton"));
    EXPECT_FALSE(shown("LayoutLeftButton"));
    drag(centreOf(box("LayoutStartButton")), {0, -200});
    EXPECT_NEAR(centreOf(box("LayoutStartButton")).x, 0, 1);
    EXPECT_NEAR(centreOf(box("LayoutStartButton")).y, -200, 1);
    EXPECT_NEAR(store().getFloat("Layout20x9StartX"), 0.5f, 1e-3f);
    EXPECT_NEAR(store().getFloat("Layout20x9StartY"), (540 - 200) / 1080.0f, 1e-3f);
    EXPECT_FLOAT_EQ(store().getFloat("Layout20x9StartSize"), 1.0f);
    EXPECT_FLOAT_EQ(store().getFloat("Layout20x9LeftSize"), 0.0f) << "a control not touched is not stored";

    // Off the bottom edge: it stops flush against it.
    drag(centreOf(box("LayoutStartButton")), {0, -1500});
    EXPECT_NEAR(box("LayoutStartButton").y0, -540, 1);
    // Onto the pause button, onto the faded inventory button: never over them.
    for (const char* onto : {"LayoutPauseButton", "LayoutInvButton"}) {
        SCOPED_TRACE(onto);
        drag(centreOf(box("LayoutStartButton")), centreOf(box(onto)), 20);
        expectClearOnScreen("Layout");
        EXPECT_FALSE(overlap(box("LayoutStartButton"), box("LayoutInvButton")));
        EXPECT_FALSE(overlap(box("LayoutStartButton"), box("LayoutCoinTotal")));
    }
    // Over the screen's own buttons a control is drawn on top, and a press there takes it.
    const Vec2 reset = centreOf(box("LayoutResetButton"));
    drag(centreOf(box("LayoutPauseButton")), reset, 20);
    ASSERT_NEAR(centreOf(box("LayoutPauseButton")).y, reset.y, 1);
    drag(reset, {reset.x, 250});
    EXPECT_NEAR(centreOf(box("LayoutPauseButton")).y, 250, 1);
    EXPECT_GT(store().getFloat("Layout20x9StartSize"), 0) << "the press went to the pause button, not to reset";
}

TEST_F(ControlLayoutTest, TheHandleAndAPinchResizeWithin70To150Percent) {
    eng.screen() = Screen{2400, 1080};
    openLayoutScreen();
    tap(centreOf(box("LayoutStageButton")));
    // The start button's handle is on its corner towards the middle of the screen: dragging it
    // further in grows the button, from the corner across from it.
    const UiBox before = box("LayoutStartButton");
    const Vec2 handle = centreOf(box("LayoutStartButtonHandle"));
    EXPECT_NEAR(handle.x, before.x0, 1);
    EXPECT_NEAR(handle.y, before.y1, 1);
    drag(handle, handle + Vec2{-600, 600});
    const UiBox grown = box("LayoutStartButton");
    EXPECT_NEAR(grown.width(), 240 * 1.5f, 1) << "no larger than 150 %";
    EXPECT_NEAR(grown.x1, before.x1, 1) << "the far corner stays";
    EXPECT_NEAR(grown.y0, before.y0, 1);
    EXPECT_NEAR(store().getFloat("Layout20x9StartSize"), 1.5f, 1e-4f);
    const Vec2 handle2 = centreOf(box("LayoutStartButtonHandle"));
    drag(handle2, handle2 + Vec2{900, -900});
    EXPECT_NEAR(box("LayoutStartButton").width(), 240 * 0.7f, 1) << "no smaller than 70 %";
    expectClearOnScreen("Layout");

    // Two fingers on the left button spread apart: it grows about its centre, pushed back on screen.
    tap(centreOf(box("LayoutStageButton")));
    ASSERT_TRUE(shown("LayoutLeftButton"));
    const Vec2 c = centreOf(box("LayoutLeftButton"));
    auto& fingers = eng.system<HeldPointers>();
    eng.input().pressPointer(px(c + Vec2{-40, 0}));
    frames(1);
    fingers.press(7, px(c + Vec2{40, 0}), false);
    frames(1);
    fingers.move(7, px(c + Vec2{56, 0}));  // from 80 apart to 96: 120 %
    frames(1);
    EXPECT_NEAR(box("LayoutLeftButton").width(), 240 * 1.2f, 1);
    fingers.move(7, px(c + Vec2{400, 0}));
    frames(1);
    EXPECT_NEAR(box("LayoutLeftButton").width(), 240 * 1.5f, 1);
    fingers.release(7);
    frames(1);
    eng.input().releasePointer(px(c + Vec2{-40, 0}));
    frames(1);
    EXPECT_NEAR(store().getFloat("Layout20x9LeftSize"), 1.5f, 1e-4f);
    expectClearOnScreen("Layout");
}

TEST_F(ControlLayoutTest, ResetRestoresThisShapeOnlyAndDoneGoesBackToTheSettings) {
    writeStoredControl(ScreenShape::Wide16x9, LayoutControl::Pause, {{0.5f, 0.5f}, 1.0f});
    eng.screen() = Screen{2400, 1080};
    openLayoutScreen();
    const auto defaults = controlBoxes("Layout");
    drag(centreOf(box("LayoutPauseButton")), {0, 100});
    drag(centreOf(box("LayoutRightButton")), {300, -200});
    ASSERT_GT(store().getFloat("Layout20x9PauseSize"), 0);
    tap(centreOf(box("LayoutResetButton")));
    for (const char* c : kControls) {
        EXPECT_NEAR(box(std::string("Layout") + c).x0, defaults.at(c).x0, 0.5f) << c;
        EXPECT_NEAR(box(std::string("Layout") + c).y0, defaults.at(c).y0, 0.5f) << c;
    }
    EXPECT_FALSE(readStoredControl(ScreenShape::Wide20x9, LayoutControl::Pause));
    EXPECT_FALSE(readStoredControl(ScreenShape::Wide20x9, LayoutControl::Right));
    EXPECT_TRUE(readStoredControl(ScreenShape::Wide16x9, LayoutControl::Pause)) << "16:9 keeps its own";

    tap(centreOf(box("LayoutDoneButton")));
    EXPECT_FALSE(shown("LayoutScreen"));
    EXPECT_TRUE(shown("ComfortPanel")) << "back on the page it was opened from";
    // The back key leaves the layout screen too, not the settings.
    tap(centreOf(box("LayoutButton")));
    ASSERT_TRUE(shown("LayoutScreen"));
    eng.input().pressBack();
    frames(2);
    EXPECT_FALSE(shown("LayoutScreen"));
    EXPECT_EQ(eng.scenes().activeName(), "SettingsOk");
    EXPECT_TRUE(shown("ComfortPanel"));
    // Switched to left-handed meanwhile: the screen opens on the mirrored corners.
    tap(centreOf(box("LeftHandedButton")));
    tap(centreOf(box("LayoutButton")));
    EXPECT_LT(centreOf(box("LayoutStartButton")).x, 0);
    EXPECT_LT(centreOf(box("LayoutPauseButton")).x, 0);
    EXPECT_LT(centreOf(box("LayoutLeftButton")).x, centreOf(box("LayoutRightButton")).x);
}

// A level stands the stored controls for its screen's shape; the start button's guard and the
// build stage's pause go along, the moved buttons still start and steer, and another shape keeps
// the level's own places.
TEST_F(ControlLayoutTest, ALevelUsesTheLayoutStoredForItsShape) {
    writeStoredControl(ScreenShape::Wide20x9, LayoutControl::Start, {{0.5f, 0.3f}, 1.2f});
    writeStoredControl(ScreenShape::Wide20x9, LayoutControl::Pause, {{0.5f, 0.85f}, 0.8f});
    writeStoredControl(ScreenShape::Wide20x9, LayoutControl::Left, {{0.35f, 0.25f}, 1.0f});
    eng.screen() = Screen{2400, 1080};
    open("Desert1");
    const UiBox start = box("StartButton");
    EXPECT_NEAR(centreOf(start).x, 0, 0.5f);
    EXPECT_NEAR(centreOf(start).y, -540 + 0.3f * 1080, 0.5f);
    EXPECT_NEAR(start.width(), 288, 0.5f);
    for (const char* pause : {"PauseButton", "BuildPauseButton"}) {
        EXPECT_NEAR(centreOf(box(pause)).y, -540 + 0.85f * 1080, 0.5f) << pause;
        EXPECT_NEAR(box(pause).width(), 160, 0.5f) << pause;
    }
    // The guard lies under the moved button, so a tap on it never reaches the grid.
    Collider2D* guard = find("StartButtonGuard")->getComponent<Collider2D>();
    frames(2);  // the guard's body follows its object at the next physics step
    const CanvasViewport vp = CanvasViewport::forScreen();
    for (Vec2 p : {centreOf(start), Vec2{start.x0, start.y0}, Vec2{start.x1, start.y1}})
        EXPECT_TRUE(guard->overlapPoint(Camera::main()->screenToWorld(vp.toPixels(p)).xy()));

    tap(centreOf(start));
    EXPECT_TRUE(shown("PauseButton")) << "the moved start button starts the run";
    runGameTime(2.5);
    eng.input().pressPointer(px(centreOf(box("LeftButton"))));
    frames(2);
    EXPECT_FLOAT_EQ(eng.input().axis("Horizontal"), -1.0f) << "the moved left button steers";
    eng.input().releasePointer(px(centreOf(box("LeftButton"))));
    frames(1);

    // 16:9 has no layout of its own: the level's places.
    eng.screen() = Screen{1920, 1080};
    frames(1);
    EXPECT_NEAR(box("StartButton").x1, 1200 - 40, 0.5f);
    EXPECT_NEAR(box("StartButton").y0, -675 + 40, 0.5f);
    EXPECT_NEAR(box("PauseButton").width(), 200, 0.5f);
}

// Values a level cannot use (damaged, or covering an element that moved with the hand since) cost
// only their own control, which stands where the level puts it.
TEST_F(ControlLayoutTest, StoredValuesALevelCannotUseFallBackControlByControl) {
    eng.screen() = Screen{2400, 1080};
    open("Desert1");
    const auto defaults = controlBoxes();
    store().setFloat("Layout20x9StartX", 7.0f);  // off the screen
    store().setFloat("Layout20x9StartY", 0.5f);
    store().setFloat("Layout20x9StartSize", 1.0f);
    store().setFloat("Layout20x9RightX", 0.6f);
    store().setFloat("Layout20x9RightY", 0.2f);
    store().setFloat("Layout20x9RightSize", 9.0f);  // far too big
    store().setInt("Layout20x9PauseSize", 1);        // not a float
    writeStoredControl(ScreenShape::Wide20x9, LayoutControl::Left, {{0.3f, 0.5f}, 1.0f});
    open("Desert1");
    for (const char* c : {"StartButton", "RightButton", "PauseButton"}) {
        EXPECT_NEAR(box(c).x0, defaults.at(c).x0, 0.5f) << c;
        EXPECT_NEAR(box(c).y0, defaults.at(c).y0, 0.5f) << c;
    }
    EXPECT_NEAR(centreOf(box("LeftButton")).x, -1200 + 0.3f * 2400, 0.5f) << "a sound value is used";

    // Left-handed, the inventory button moves to the top right: a pause button stored there goes
    // back to the left-handed pause corner instead of covering it.
    store().setInt("LeftHanded", 1);
    writeStoredControl(ScreenShape::Wide20x9, LayoutControl::Pause, {{(1200 - 140) / 2400.0f + 0.5f, (540 - 140) / 1080.0f + 0.5f}, 1.0f});
    open("Desert1");
    EXPECT_NEAR(box("PauseButton").x0, -1200 + 40, 0.5f);
    EXPECT_FALSE(overlap(box("PauseButton"), box("InvButton")));
}

}  // namespace
}  // namespace gr::test
