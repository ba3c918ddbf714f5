// The back key clicks the button marked with BackButton: the first one that could be clicked by a
// tap, once per press, the active scene before the kept objects, nothing under the advertising panel.
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ads/OfflineAds.h"
#include "platform/data/GameApi.h"
#include "platform/ui/BackButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace gr::test {
namespace {

// "First" and "Second" are both back buttons; "First" comes first in the scene. "Plain" is an
// ordinary button; "Resume" starts hidden inside "Panel".
const char* kBackButtons = R"(
  {"name": "Plain", "components": [{"type": "UiRect", "size": [200, 200]}, {"type": "Image"},
     {"type": "Button", "onClick": {"call": "UiProbe.Name", "target": "Probe", "arg": "plain"}}]},
  {"name": "Group", "components": [], "children": [
    {"name": "First", "position": [-400, 0, 0],
     "components": [{"type": "UiRect", "size": [200, 200]}, {"type": "Image"}, {"type": "BackButton"},
       {"type": "Button", "onClick": {"call": "UiProbe.Name", "target": "Probe", "arg": "first"}}]}]},
  {"name": "Second", "position": [400, 0, 0],
   "components": [{"type": "UiRect", "size": [200, 200]}, {"type": "Image"}, {"type": "BackButton"},
     {"type": "Button", "onClick": {"call": "UiProbe.Name", "target": "Probe", "arg": "second"}}]},
  {"name": "Panel", "active": false, "components": [], "children": [
    {"name": "Resume", "components": [{"type": "UiRect", "size": [200, 200]}, {"type": "Image"},
       {"type": "BackButton"},
       {"type": "Button", "onClick": {"call": "UiProbe.Name", "target": "Probe", "arg": "resume"}}]}]})";

// Loads the same small scene before each test and sends back presses to it. The probe object in
// the scene records which button was clicked, so a test compares the recorded names with the order
// it expects. Tests that need a different start change objects by name, or load again, before
// pressing.
class BackKey : public UiFixture {
protected:
    void SetUp() override { load(canvasScene(kBackButtons)); frame(); }
    // The press is handled during a frame, so the two calls belong together; a check made straight
    // after back() sees the finished click.
    void back() {
        eng.input().pressBack();
        frame();
    }
};

TEST_F(BackKey, ClicksTheFirstClickableBackButtonOncePerPress) {
    back();
    EXPECT_EQ(probe().calls, std::vector<std::string>{"name:first"});
    // Two frames without a new press show that the earlier press is used up and not repeated.
    frame();
    frame();
    EXPECT_EQ(probe().calls.size(), 1u) << "no press, no click";
    back();
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"name:first", "name:first"}));
}

TEST_F(BackKey, ButtonsThatATapCouldNotClickAreSkipped) {
    struct Case {
        const char* what;
        std::function<void(BackKey&)> setUp;
    };
    // Each case puts "First" out of use in one way and leaves "Second" alone, so the press must
    // move on to "Second" whichever condition stopped it.
    const std::vector<Case> cases = {
        {"its object is inactive", [](BackKey& t) { t.obj("First")->setActive(false); }},
        {"a parent is inactive", [](BackKey& t) { t.obj("Group")->setActive(false); }},
        {"its button is disabled", [](BackKey& t) { t.obj("First")->getComponent<Button>()->setEnabled(false); }},
        {"its button is not interactable",
         [](BackKey& t) { t.obj("First")->getComponent<Button>()->setInteractable(false); }},
        {"a group above is not interactable",
         [](BackKey& t) { t.obj("Group")->addComponent<CanvasGroup>()->setInteractable(false); }},
        {"the marker itself is disabled",
         [](BackKey& t) { t.obj("First")->getComponent<BackButton>()->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading again undoes the previous case's change and starts with an empty call list;
        // without it the changes would pile up and the exact comparison below would fail.
        load(canvasScene(kBackButtons));
        frame();
        c.setUp(*this);
        back();
        EXPECT_EQ(probe().calls, std::vector<std::string>{"name:second"}) << "the next one takes the press";
    }
    // With none clickable, the press clicks nothing at all (the plain button neither).
    load(canvasScene(kBackButtons));
    frame();
    // Hiding "Group" takes "First" with it, "Second" refuses clicks, and "Resume" is still inside
    // its hidden panel. "Plain" could be tapped but has no BackButton, so the press must not fall
    // back to it.
    obj("Group")->setActive(false);
    obj("Second")->getComponent<Button>()->setInteractable(false);
    back();
    EXPECT_TRUE(probe().calls.empty());
}

TEST_F(BackKey, AButtonShownByTheClickWaitsForTheNextPress) {
    // As pause does: the click hides the pause button and shows the panel with resume.
    obj("Second")->setActive(false);
    // The listener runs besides the onClick call from the scene, which is why "name:first" is
    // still recorded. It changes what is clickable in the middle of handling the press: "Resume"
    // becomes a candidate, yet this same press must not reach it.
    obj("First")->getComponent<Button>()->addListener([this] {
        obj("First")->setActive(false);
        obj("Panel")->setActive(true);
    });
    back();
    EXPECT_EQ(probe().calls, std::vector<std::string>{"name:first"});
    EXPECT_TRUE(obj("Resume")->activeInHierarchy());
    // Now "First" is hidden and "Second" was hidden at the start, so "Resume" is the one left to
    // take the press.
    back();
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"name:first", "name:resume"}));
}

// This scene has no probe, so the kept button counts its clicks with a listener. It also has no
// UiRect or Image: the back key finds a button by its marker and does not need a place on the
// screen.
TEST_F(BackKey, TheActiveSceneComesBeforeTheKeptObjects) {
    load(R"({"objects": [{"name": "Kept", "components": [{"type": "BackButton"}, {"type": "Button"}]}]})");
    frame();
    int kept = 0;
    obj("Kept")->getComponent<Button>()->addListener([&] { ++kept; });
    // Must come before the next load, so that the object lives on when its scene is replaced.
    keepAcrossScenes(obj("Kept"));
    load(canvasScene(kBackButtons));
    frame();
    back();
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(probe().calls, std::vector<std::string>{"name:first"});
    // With both visible back buttons of the scene hidden, the search goes on to the kept objects.
    // The probe's count stays at 1 from the press before.
    obj("Group")->setActive(false);
    obj("Second")->setActive(false);
    back();
    EXPECT_EQ(kept, 1) << "nothing in the scene: the kept one";
    EXPECT_EQ(probe().calls.size(), 1u);
}

TEST_F(BackKey, NothingIsClickedUnderTheAdvertisingPanel) {
    ads().initialize("game", true);
    ads().show("rewardedVideo");
    back();
    EXPECT_TRUE(probe().calls.empty());
    // 60 frames are 1 s, longer than the headless panel stays up. The single call after the next
    // press also shows that the press made under the panel was dropped, not saved for later.
    for (int i = 0; i < 60; ++i) frame();  // the headless panel has closed itself
    back();
    EXPECT_EQ(probe().calls, std::vector<std::string>{"name:first"});
}

}  // namespace
}  // namespace gr::test
