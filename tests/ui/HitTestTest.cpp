// What a press reaches: topmost first, through canvas groups, past disabled and inactive things.
#include <functional>

#include "UiFixture.h"
#include "platform/data/GameApi.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace gr::test {
namespace {

// "Back" at the centre and "Front" shifted right by 100, both 400 x 200 and overlapping in x 0..200.
// A second canvas, drawn below, has "Under" covering the same spot.
const char* kButtons = R"(
  {"name": "Back", "components": [{"type": "UiRect", "size": [400, 200]}, {"type": "Image"},
     {"type": "Button", "onClick": {"call": "UiProbe.Name", "target": "Probe", "arg": "back"}}]},
  {"name": "Front", "position": [100, 0, 0],
   "components": [{"type": "UiRect", "size": [400, 200]}, {"type": "Image"},
     {"type": "Button", "onClick": [{"call": "UiProbe.ClickArg", "target": "Probe", "arg": 2},
                                    {"call": "UiProbe.Name", "target": "Probe", "arg": "front"}]}],
   "children": [{"name": "Label", "components": [{"type": "Text", "text": "Go"}]}]})";
// Its button fills the whole canvas, so whatever the canvas above lets through is caught and
// recorded as "under".
const char* kUnderCanvas = R"(
  {"name": "LowCanvas", "components": [{"type": "Canvas", "sortingOrder": -1}], "children": [
    {"name": "Under", "components": [{"type": "UiRect", "size": [2400, 1080]}, {"type": "Image"},
       {"type": "Button", "onClick": {"call": "UiProbe.Name", "target": "Probe", "arg": "under"}}]}]})";

// Loads overlapping buttons, sends presses at chosen points and compares what the probe recorded
// with the control that should have answered. Points are in reference pixels from the canvas
// centre. "Back" spans x -200 to 200 and "Front" -100 to 300, so x = 150 lies on both, -150 on
// "Back" alone and 250 on "Front" alone. Two tests also ask UiSystem directly, for what is hit or
// whether the press was over the UI.
class HitTest : public UiFixture {};

struct Case {
    const char* what;
    std::function<void(HitTest&)> setUp;
    // The order counts, and an empty list means that the tap must click nothing, not even
    // something below.
    std::vector<std::string> expected;  // the probe's calls after one tap in the overlap
};

TEST_F(HitTest, TapInTheOverlapReachesTheRightControl) {
    // Adds a new group each time, which is fine because each case works on a newly loaded scene.
    auto group = [](HitTest& t, const char* target) -> CanvasGroup* {
        return t.obj(target)->addComponent<CanvasGroup>();
    };
    // The expected calls tell three outcomes apart: "Front" answers, the press is swallowed (empty
    // list), or it passes to "Back" or to the lower canvas.
    const std::vector<Case> cases = {
        {"topmost sibling wins, its calls run in order", [](HitTest&) {}, {"arg:2", "name:front"}},
        {"a text child without raycastTarget lets the press through to its button",
         [](HitTest& t) { t.obj("Label")->getComponent<Text>()->raycastTarget = true; },
         {"arg:2", "name:front"}},
        {"inactive front: the one below gets it", [](HitTest& t) { t.obj("Front")->setActive(false); },
         {"name:back"}},
        {"disabled button component: its image still catches the press, nothing clicks",
         [](HitTest& t) { t.obj("Front")->getComponent<Button>()->setEnabled(false); }, {}},
        {"non-interactable button swallows the press",
         [](HitTest& t) { t.obj("Front")->getComponent<Button>()->setInteractable(false); }, {}},
        {"non-interactable group: no click, no pass-through",
         [&](HitTest& t) { group(t, "Front")->setInteractable(false); }, {}},
        {"group that does not block raycasts lets the press through",
         [&](HitTest& t) { group(t, "Front")->setBlocksRaycasts(false); }, {"name:back"}},
        {"a disabled group has no effect",
         [&](HitTest& t) {
             auto* g = group(t, "Front");
             // On its own this setting would send the tap to "Back". Since the group is then
             // disabled, "Front" must answer as if there were no group.
             g->setBlocksRaycasts(false);
             g->setEnabled(false);
         },
         {"arg:2", "name:front"}},
        {"a non-interactable group on the canvas reaches every control",
         [&](HitTest& t) { group(t, "Canvas")->setInteractable(false); }, {}},
        {"a pass-through canvas lets the press reach a canvas below",
         [&](HitTest& t) { group(t, "Canvas")->setBlocksRaycasts(false); }, {"name:under"}},
        {"a lower canvas raised above the other is hit first",
         [](HitTest& t) { t.obj("LowCanvas")->getComponent<Canvas>()->sortingOrder = 5; }, {"name:under"}},
        {"a disabled canvas is not hit",
         [](HitTest& t) { t.obj("Canvas")->getComponent<Canvas>()->setEnabled(false); }, {"name:under"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case drops the last case's changes and recorded calls.
        load(canvasScene(kButtons, kUnderCanvas));
        c.setUp(*this);
        tap(at(150, 0));
        EXPECT_EQ(probe().calls, c.expected);
    }
}

TEST_F(HitTest, OutsideEveryElementNothingIsHit) {
    load(canvasScene(kButtons));
    UiHit hit = eng.system<UiSystem>().hitTest(at(-1000, 400));
    EXPECT_EQ(hit.element, nullptr);
    EXPECT_EQ(hit.control, nullptr);
    // Here "Back" is hit without "Front" in the way. The element is the object under the point,
    // and the control is the button that would answer.
    hit = eng.system<UiSystem>().hitTest(at(-150, 0));
    EXPECT_EQ(hit.element, obj("Back"));
    EXPECT_EQ(hit.control, obj("Back")->getComponent<Button>());
    EXPECT_TRUE(hit.interactable);
}

// "Far" sits at -800 + 650 = -150 and spans -200 to -100, while its parent's box spans -850 to
// -750. A search that skipped children when the parent's box is missed would not find it.
TEST_F(HitTest, AChildOutsideItsParentsBoxIsHitInDrawOrder) {
    // "Far" lies over "Back", well outside its own small parent: the one drawn later gets the tap.
    const std::string panel = R"(
      {"name": "Panel", "position": [-800, 0, 0], "components": [{"type": "UiRect", "size": [100, 100]}],
       "children": [{"name": "Far", "position": [650, 0, 0],
         "components": [{"type": "UiRect", "size": [100, 100]}, {"type": "Image"},
           {"type": "Button", "onClick": {"call": "UiProbe.Name", "target": "Probe", "arg": "far"}}]}]})";
    load(canvasScene(panel + "," + kButtons));
    tap(at(-150, 0));
    EXPECT_EQ(probe().calls, std::vector<std::string>{"name:back"});
    // The same objects in the opposite order: the later sibling is drawn on top, so now "Far" wins
    // at the same point.
    load(canvasScene(std::string(kButtons) + "," + panel));
    tap(at(-150, 0));
    EXPECT_EQ(probe().calls, std::vector<std::string>{"name:far"});
}

TEST_F(HitTest, ButtonClicksOnReleaseOverTheSameButtonOnly) {
    load(canvasScene(kButtons));
    Button* back = obj("Back")->getComponent<Button>();

    press(at(-150, 0));
    EXPECT_TRUE(probe().calls.empty()) << "a press alone does not click";
    EXPECT_TRUE(back->held());
    // Leaving the button ends the held look but not the press itself, so coming back and releasing
    // still clicks.
    move(at(-1000, 0));
    EXPECT_FALSE(back->held()) << "moved off: no pressed look";
    move(at(-150, 0));
    EXPECT_TRUE(back->held());
    release(at(-150, 0));
    EXPECT_EQ(probe().calls, std::vector<std::string>{"name:back"});
    EXPECT_FALSE(back->held());

    // Starts from an empty list, so the one check at the end covers the three press and release
    // pairs below.
    probe().calls.clear();
    press(at(-150, 0));
    release(at(-1000, 0));  // released off the button
    press(at(-1000, 0));
    release(at(-150, 0));   // pressed elsewhere, released over it
    press(at(-150, 0));
    release(at(250, 0));    // released over another button
    EXPECT_TRUE(probe().calls.empty());
}

TEST_F(HitTest, ButtonThatBecomesUnusableWhileHeldDoesNotClick) {
    load(canvasScene(kButtons));
    press(at(-150, 0));
    // Changed between press and release: whether the button may click is judged at the release,
    // not just when the press began.
    obj("Back")->getComponent<Button>()->setInteractable(false);
    release(at(-150, 0));
    press(at(-150, 0));
    obj("Back")->setActive(false);
    release(at(-150, 0));
    EXPECT_TRUE(probe().calls.empty());
}

// A press on a control is not hidden from game code: the probe counts both presses. Code that must
// ignore presses meant for the UI has to ask pressOverUi(), which tells the two apart.
TEST_F(HitTest, GameCodeStillSeesThePressOnAControl) {
    load(canvasScene(kButtons));
    press(at(150, 0));
    EXPECT_EQ(probe().pressesSeen, 1);
    EXPECT_TRUE(eng.system<UiSystem>().pressOverUi());
    release(at(150, 0));
    press(at(-1000, 400));
    EXPECT_EQ(probe().pressesSeen, 2);
    EXPECT_FALSE(eng.system<UiSystem>().pressOverUi());
}

TEST_F(HitTest, AClickThatDestroysItsOwnButtonIsSafe) {
    load(canvasScene(R"(
      {"name": "Once", "components": [{"type": "UiRect", "size": [400, 200]}, {"type": "Image"},
         {"type": "Button", "onClick": {"call": "UiProbe.Click", "target": "Probe"}}]})"));
    Button* b = obj("Once")->getComponent<Button>();
    // Destroys the button while its own click is still being handled, after the scene's onClick
    // call was recorded. Code that runs after this listener must not use the button any more, and
    // neither may this test use b after the tap.
    b->addListener([this] { destroyImmediate(obj("Once")); });
    tap(at(0, 0));
    EXPECT_EQ(probe().calls, std::vector<std::string>{"click"});
    EXPECT_EQ(obj("Once"), nullptr);
    // The same spot is empty now, so the count must stay at 1.
    tap(at(0, 0));
    EXPECT_EQ(probe().calls.size(), 1u);
}

TEST_F(HitTest, BadCallBindingsFailTheLoadNamingTheField) {
    std::string err;
    auto doc = nlohmann::json::parse(canvasScene(R"(
      {"name": "B", "components": [{"type": "Button", "onClick": [{"call": "UiProbe.Nope"}]}]})"));
    // Loads through the scene system directly in order to read the error text. The unknown call is
    // refused at load time, before the button is ever clicked.
    EXPECT_FALSE(eng.scenes().loadFromJson("Fixture", doc, err));
    // The message has to name both the field and the unknown call, so that the faulty entry can be
    // found in the scene data.
    EXPECT_NE(err.find("onClick"), std::string::npos) << err;
    EXPECT_NE(err.find("Nope"), std::string::npos) << err;
}

}  // namespace
}  // namespace gr::test
