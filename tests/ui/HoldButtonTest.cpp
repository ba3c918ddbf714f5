// Held steering buttons feed the virtual axis, from the primary pointer and from every finger.
#include "UiFixture.h"
#include "platform/app/HeldPointers.h"
#include "platform/data/GameApi.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HoldButton.h"

namespace gr::test {
namespace {

// The rectangles span x -950 to -650 and -550 to -250, so they never overlap and the canvas origin
// lies outside both. Right names no axis, yet the tests expect it on "Horizontal". There are no
// outer brackets because canvasScene pastes the text into a children array.
const char* kArrows = R"(
  {"name": "Left", "position": [-800, -300, 0], "components": [{"type": "UiRect", "size": [300, 300]},
     {"type": "Image"}, {"type": "HoldButton", "axis": "Horizontal", "value": -1}]},
  {"name": "Right", "position": [-400, -300, 0], "components": [{"type": "UiRect", "size": [300, 300]},
     {"type": "Image"}, {"type": "HoldButton", "value": 1}]})";

class HoldButtonTest : public UiFixture {
protected:
    float axis() { return eng.input().axis("Horizontal"); }
    HeldPointers& fingers() { return eng.system<HeldPointers>(); }
};

TEST_F(HoldButtonTest, PrimaryPointerHoldsAndReleases) {
    load(canvasScene(kArrows));
    press(at(-800, -300));
    EXPECT_FLOAT_EQ(axis(), -1.0f);
    frame();
    EXPECT_FLOAT_EQ(axis(), -1.0f) << "keeps feeding while held";
    // No release comes between the two buttons: Left's -1 has to go as Right's 1 arrives, or the
    // sum would read 0.
    move(at(-400, -300));
    EXPECT_FLOAT_EQ(axis(), 1.0f) << "a pointer that slides onto the other button steers with it";
    move(at(0, 0));
    EXPECT_FLOAT_EQ(axis(), 0.0f);
    move(at(-400, -300));
    release(at(-400, -300));
    EXPECT_FLOAT_EQ(axis(), 0.0f);
}

TEST_F(HoldButtonTest, EveryFingerCountsAndTheyAddUp) {
    load(canvasScene(kArrows));
    // Unlike the fixture's press(), this runs no frame, so frame() has to follow before the axis
    // is read.
    fingers().press(7, at(-800, -300), false);
    frame();
    EXPECT_FLOAT_EQ(axis(), -1.0f);
    fingers().press(9, at(-400, -300), false);
    frame();
    EXPECT_FLOAT_EQ(axis(), 0.0f) << "both held: -1 + 1";
    fingers().release(7);
    frame();
    EXPECT_FLOAT_EQ(axis(), 1.0f);
    fingers().move(9, at(-800, -300));
    frame();
    EXPECT_FLOAT_EQ(axis(), -1.0f);
    fingers().releaseAll();
    frame();
    EXPECT_FLOAT_EQ(axis(), 0.0f);
}

TEST_F(HoldButtonTest, GoesBackToZeroWhenSwitchedOffWhileHeld) {
    load(canvasScene(kArrows));
    fingers().press(1, at(-800, -300), false);
    frame();
    ASSERT_FLOAT_EQ(axis(), -1.0f);
    obj("Left")->setActive(false);
    EXPECT_FLOAT_EQ(axis(), 0.0f) << "at once, not on the next frame";
    frame();
    EXPECT_FLOAT_EQ(axis(), 0.0f);

    // Finger 1 is never released in this test, so each re-enabling must bring -1 back without a
    // new press.
    obj("Left")->setActive(true);
    frame();
    ASSERT_FLOAT_EQ(axis(), -1.0f);
    obj("Canvas")->addComponent<CanvasGroup>()->setInteractable(false);
    frame();
    EXPECT_FLOAT_EQ(axis(), 0.0f);

    obj("Canvas")->getComponent<CanvasGroup>()->setInteractable(true);
    frame();
    ASSERT_FLOAT_EQ(axis(), -1.0f);
    destroyImmediate(obj("Left"));
    EXPECT_FLOAT_EQ(axis(), 0.0f);
}

TEST_F(HoldButtonTest, OtherAxisSourcesAreLeftAlone) {
    load(canvasScene(kArrows));
    // A second source on the same axis: 1 - 1 gives 0 while Left is held, and the 1 must survive
    // the release.
    eng.input().setAxisSource("Horizontal", "keyboard", 1);
    fingers().press(1, at(-800, -300), false);
    frame();
    EXPECT_FLOAT_EQ(axis(), 0.0f);
    fingers().release(1);
    frame();
    EXPECT_FLOAT_EQ(axis(), 1.0f);
}

}  // namespace
}  // namespace gr::test
