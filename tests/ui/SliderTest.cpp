// Slider: range, pointer drag and the change handler with the float value.
#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"

namespace gr::test {
namespace {

// 1000 x 100 at the centre; the handle is 100 wide, so values run from x = -450 to x = 450.
const char* kSlider = R"(
  {"name": "Volume", "components": [{"type": "UiRect", "size": [1000, 100]},
     {"type": "Slider", "value": 7, "minValue": 0, "maxValue": 10,
      "onValueChanged": {"call": "UiProbe.Value", "target": "Probe"}}]})";

class SliderTest : public UiFixture {
protected:
    // Looks the object up by name on each call, so a scene holding "Volume" must be loaded first.
    Slider& slider() { return *obj("Volume")->getComponent<Slider>(); }
};

TEST_F(SliderTest, LoadsItsValueWithoutCallingTheHandler) {
    load(canvasScene(kSlider));
    frame();
    // In the scene text the value stands before its limits; 7 has to survive until the range 0 to
    // 10 applies.
    EXPECT_FLOAT_EQ(slider().value(), 7.0f) << "the value is not clamped to the default range";
    EXPECT_TRUE(probe().values.empty());
}

TEST_F(SliderTest, PressJumpsToThePointerAndDragFollowsUntilRelease) {
    load(canvasScene(kSlider));
    press(at(-450, 0));
    EXPECT_FLOAT_EQ(slider().value(), 0.0f);
    move(at(0, 30));  // off the track vertically still drags
    // Value is (x + 450) / 900 * 10, so x = 0 gives 5; positions past either end are clamped.
    EXPECT_NEAR(slider().value(), 5.0f, 1e-4);
    move(at(2000, 0));
    EXPECT_FLOAT_EQ(slider().value(), 10.0f);
    release(at(2000, 0));
    move(at(-450, 0));
    EXPECT_FLOAT_EQ(slider().value(), 10.0f) << "after release the pointer no longer drags";
    // One call each for the press and the two drags; the release repeats 10 and adds none.
    ASSERT_EQ(probe().values.size(), 3u);
    EXPECT_FLOAT_EQ(probe().values[0], 0.0f);
    EXPECT_NEAR(probe().values[1], 5.0f, 1e-4);
    EXPECT_FLOAT_EQ(probe().values[2], 10.0f);
}

TEST_F(SliderTest, SetValueClampsAndCallsOnlyOnChange) {
    load(canvasScene(kSlider));
    std::vector<float> heard;
    // Runs beside the handler from the scene, and both must hear the same values in the same
    // order.
    slider().addListener([&](float v) { heard.push_back(v); });
    slider().setValue(7);   // unchanged
    slider().setValue(25);  // clamped to 10
    slider().setValue(10);  // unchanged after clamping
    slider().setValue(2.5f);
    slider().setValueWithoutNotify(4);
    EXPECT_EQ(probe().values, (std::vector<float>{10.0f, 2.5f}));
    EXPECT_EQ(heard, probe().values);
    EXPECT_FLOAT_EQ(slider().value(), 4.0f);
    slider().wholeNumbers = true;
    // Rounds to 7, and (7 - 0) / (10 - 0) gives the normalized 0.7.
    slider().setValue(6.6f);
    EXPECT_FLOAT_EQ(slider().value(), 7.0f);
    EXPECT_FLOAT_EQ(slider().normalizedValue(), 0.7f);
}

TEST_F(SliderTest, NonInteractableSliderIgnoresThePointer) {
    load(canvasScene(kSlider));
    obj("Volume")->addComponent<CanvasGroup>()->setInteractable(false);
    press(at(-450, 0));
    release(at(-450, 0));
    // The group is switched back on first, so the slider's own flag alone has to block the second
    // press. A press that got through would set 0.
    slider().object().getComponent<CanvasGroup>()->setInteractable(true);
    slider().setInteractable(false);
    press(at(-450, 0));
    release(at(-450, 0));
    EXPECT_FLOAT_EQ(slider().value(), 7.0f);
    EXPECT_TRUE(probe().values.empty());
}

}  // namespace
}  // namespace gr::test
