// The build stage's set-up, the inventory, the music while building and the switch to play.
#include <gtest/gtest.h>

#include "BuildWorld.h"
#include "platform/audio/LowPassFilter.h"
#include "platform/data/GameApi.h"
#include "objects/SawScript.h"
#include "platform/physics/Collider2D.h"

using namespace gr;
using gr::test::BuildWorld;

namespace {
// Looks the filter up on every call, so it also finds the new one after a restart.
LowPassFilter& filter(BuildWorld& w) { return *w.obj("LevelMusic").getComponent<LowPassFilter>(); }
// True only when both walls block. The level must contain both, so the test without light walls
// doesn't call this.
bool wallCollidersOn(BuildWorld& w) {
    bool on = true;
    for (const char* n : {"LightWall1", "LightWall2"}) on = on && w.obj(n).getComponent<BoxCollider2D>()->enabled();
    return on;
}
// True only when neither wall blocks. This is not the opposite of wallCollidersOn: with one
// collider on and one off, both helpers return false.
bool wallCollidersOff(BuildWorld& w) {
    bool off = true;
    for (const char* n : {"LightWall1", "LightWall2"}) off = off && !w.obj(n).getComponent<BoxCollider2D>()->enabled();
    return off;
}
}  // namespace

TEST(buildInterface, SetUpShowsTheStockHidesThePlayAndMufflesTheMusic) {
    BuildWorld w(gr::test::buildFixtureDoc(), {{"Skin", 3}});
    BuildStageScript& bs = w.bs();
    EXPECT_EQ(bs.gameMusic.get(), &w.obj("LevelMusic"));
    EXPECT_EQ(bs.musicFilter.get(), &filter(w));
    EXPECT_TRUE(filter(w).enabled());
    // A low-pass filter lets through what lies below its cutoff, so a low value such as 1200 is
    // what makes the music sound muffled.
    EXPECT_FLOAT_EQ(filter(w).cutoffFrequency(), 1200.0f);
    EXPECT_EQ(bs.lightWallsParent.get(), &w.obj("LightWalls"));
    EXPECT_EQ(bs.character.get(), &w.obj("PlayerGhost"));
    EXPECT_FALSE(w.shown("PlayerGhost"));
    EXPECT_FALSE(w.shown("RotateButtons"));
    EXPECT_FALSE(bs.portalsZeroOnStart);
    EXPECT_EQ(w.counter("SlopesCount"), "2");
    EXPECT_EQ(w.counter("PortalsCount"), "1");
    EXPECT_EQ(bs.startSlopes, 2);
    EXPECT_EQ(bs.startGravs, 1);
    EXPECT_FLOAT_EQ(gameTime().timeScale(), 1.0f);
    // The set-up must also pass without an error event in the trace, which the checks on single
    // objects would not show.
    for (const TraceEvent& e : w.eng.trace().events()) EXPECT_NE(e.name, "error") << e.detail;

    // The caption shows from 0.75 s to 2.75 s.
    w.runFor(0.6);
    // The four samples fall at about 0.6, 0.9, 2.6 and 2.9 s, each some 0.15 s away from a change
    // of the caption, so a frame more or less doesn't matter.
    EXPECT_FALSE(w.shown("BuildStageText"));
    w.runFor(0.3);
    EXPECT_TRUE(w.shown("BuildStageText"));
    w.runFor(1.7);
    EXPECT_TRUE(w.shown("BuildStageText"));
    w.runFor(0.3);
    EXPECT_FALSE(w.shown("BuildStageText"));
}

TEST(buildInterface, TheMenuMusicIsStoppedAndALevelWithoutPortalsRemembersIt) {
    auto doc = gr::test::buildFixtureDoc();
    doc["objects"].push_back({{"name", "MenuMusic"}, {"tag", "MenuMusic"}});
    gr::test::controllerData(doc)["portalsAmount"] = 0;
    BuildWorld w(doc);
    // The search covers inactive objects too, so null means the menu music is gone from the scene
    // and not merely hidden.
    EXPECT_EQ(w.eng.scene().findIncludingInactive("MenuMusic"), nullptr);
    EXPECT_TRUE(w.bs().portalsZeroOnStart);
}

TEST(buildInterface, InventoryOpensAndClosesWithTheChosenKindsIndicator) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    w.tapUi("InvButton");
    EXPECT_TRUE(w.shown("Inventory"));
    EXPECT_TRUE(w.shown("StartButton"));
    EXPECT_TRUE(w.shown("CollidersToRemove"));
    EXPECT_FALSE(w.shown("InvButton"));
    // The light walls stop blocking while the inventory is open and block again once the placing
    // mode starts.
    EXPECT_TRUE(wallCollidersOff(w));
    w.tapUi("JumperBut");
    // With a kind chosen a press on the close button is the press that starts the placing mode (it
    // closes the inventory itself), so the close is called directly here.
    bs.closeInventory();
    EXPECT_FALSE(w.shown("Inventory"));
    EXPECT_TRUE(w.shown("InvButton"));
    // The closed inventory leaves only the chosen kind's image on show.
    EXPECT_TRUE(w.shown("JumperImage"));
    EXPECT_FALSE(w.shown("SlopeImage"));

    // The next press starts the placing mode: the walls block again; opening the inventory
    // goes back to choosing without forgetting the kind.
    w.tapWorld(2.7f, -0.2f);
    // A tapCounter of 1 marks the placing mode and 0 the choosing. Opening the inventory resets
    // the counter and hides the grid and the image, but keeps jumperChosen.
    EXPECT_EQ(bs.tapCounter, 1);
    EXPECT_TRUE(wallCollidersOn(w));
    bs.openInventory();
    EXPECT_EQ(bs.tapCounter, 0);
    EXPECT_TRUE(bs.jumperChosen);
    EXPECT_FALSE(w.shown("JumperImage"));
    EXPECT_FALSE(w.shown("GridBuild"));
}

TEST(buildInterface, TheMusicOpensOnlyDuringTheTwoSecondSwitch) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    w.runFor(3.0);
    w.tapUi("InvButton");
    w.tapUi("SlopBut");
    // The first tap only starts the placing mode; the second, on the same cell, puts the slope
    // down.
    w.tapWorld(2.7f, -0.2f);
    w.tapWorld(2.7f, -0.2f);
    EXPECT_FLOAT_EQ(filter(w).cutoffFrequency(), 1200.0f) << "muffled for the whole build stage";
    EXPECT_TRUE(filter(w).enabled());
    EXPECT_FALSE(BuildStageScript::musicFilterOpening);
    EXPECT_TRUE(wallCollidersOn(w)) << "on since the placing mode";

    w.tapUi("StartButton");
    // The flag is true just while the switch runs. The interface changes at once on the press, but
    // the character and the end of the build stage wait for the two seconds to pass.
    EXPECT_TRUE(BuildStageScript::musicFilterOpening);
    EXPECT_TRUE(w.shown("PauseButton"));
    EXPECT_TRUE(w.shown("RotateButtons"));
    EXPECT_TRUE(w.shown("PlayStageText"));
    EXPECT_FALSE(w.shown("BuildStage"));
    EXPECT_FALSE(w.shown("CollidersToRemove"));
    EXPECT_FALSE(w.shown("NoBuild"));
    EXPECT_FALSE(w.shown("PortalZones"));
    EXPECT_FALSE(w.obj("InventoryBlocker").getComponent<BoxCollider2D>()->enabled());
    EXPECT_TRUE(wallCollidersOn(w));
    // A frame runs first so that the removal of the portal image has taken effect. Unlike the
    // hidden objects above, it must be gone altogether, hence the search that includes inactive
    // objects.
    w.frames(1);
    EXPECT_EQ(w.eng.scene().findIncludingInactive("PortalImage"), nullptr);

    // The cutoff climbs while the character still waits.
    float last = filter(w).cutoffFrequency();
    // Five steps of 0.3 s cover the first 1.5 s of the switch, so the build stage must still be
    // enabled and the character hidden at each step.
    for (int k = 0; k < 5; ++k) {
        w.runFor(0.3);
        const float now = filter(w).cutoffFrequency();
        EXPECT_GT(now, last);
        last = now;
        EXPECT_FALSE(w.shown("PlayerSprite1"));
        EXPECT_TRUE(bs.enabled());
    }
    // The climb is fast at first and then levels off: an even rise from 1200 to 8900 over two
    // seconds would have reached only about 6975 after 1.5 s.
    EXPECT_GT(last, 8800.0f);
    w.runFor(0.5);
    // The cutoff draws near 8900 without having to hit it exactly, hence the tolerance of 3. The
    // filter is then switched off, so the small remainder can't be heard.
    EXPECT_NEAR(filter(w).cutoffFrequency(), 8900.0f, 3.0f);
    EXPECT_FALSE(filter(w).enabled());
    EXPECT_FALSE(bs.enabled());
    EXPECT_FALSE(BuildStageScript::musicFilterOpening);
    EXPECT_FALSE(w.shown("PlayStageText"));
    EXPECT_TRUE(w.shown("PlayerSprite1"));

    // The play stage: presses no longer reach the build stage.
    const float cutoff = filter(w).cutoffFrequency();
    bs.chooseSlope();  // a stray call; the placing step does not run any more
    // Two taps, because during the build stage it takes two to place something. The one child
    // counted below is the slope from before the switch.
    w.tapWorld(0.2f, 0.2f);
    w.tapWorld(0.2f, 0.2f);
    EXPECT_EQ(w.buildParent().childCount(), 1);
    w.runFor(0.5);
    // Half a second later the cutoff is exactly the same, so nothing goes on moving it once the
    // switch is over.
    EXPECT_FLOAT_EQ(filter(w).cutoffFrequency(), cutoff);
}

TEST(buildInterface, ARestartDuringTheSwitchStartsTheNextBuildStageMuffled) {
    BuildWorld w;
    w.tapUi("InvButton");
    w.tapUi("StartButton");
    // Half way through the two-second switch, with the cutoff already climbing.
    w.runFor(1.0);
    ASSERT_TRUE(BuildStageScript::musicFilterOpening);
    w.restart();
    // The flag is static and outlives the reload of the level, so the new build stage has to clear
    // it. Left true, it would stand for a switch that is no longer running.
    EXPECT_FALSE(BuildStageScript::musicFilterOpening);
    w.runFor(1.0);
    EXPECT_FLOAT_EQ(filter(w).cutoffFrequency(), 1200.0f);
    EXPECT_TRUE(filter(w).enabled());
}

TEST(buildInterface, ALevelWithoutLightWallsOrASawPlays) {
    auto doc = gr::test::buildFixtureDoc();
    gr::test::removeObject(doc, "LightWalls");
    BuildWorld w(doc);
    BuildStageScript& bs = w.bs();
    // With no walls to find, the reference stays empty. The steps below pass through the moments
    // that switch wall colliders: opening the inventory, placing and starting play.
    EXPECT_FALSE(bs.lightWallsParent);
    w.tapUi("InvButton");
    w.tapUi("SlopBut");
    w.tapWorld(2.7f, -0.2f);
    w.tapWorld(2.7f, -0.2f);
    w.tapUi("InvButton");
    w.tapUi("StartButton");
    // Slightly more than the two seconds of the switch, so the play stage has begun.
    w.runFor(2.2);
    EXPECT_FALSE(bs.enabled());
    EXPECT_TRUE(w.shown("PlayerSprite1"));
}

// A level that lacks what the build stage needs, or hands out more than the stock allows, does not
// load; the one message names the file, the object, the component and the field.
TEST(buildInterface, BrokenLevelDataFailsTheLoadNamingTheField) {
    // One fault in the controller's data and the message it must give. A null value removes the
    // whole field, while a null inside a list stays there as an unset element. Portals have a
    // lower limit than the other kinds: 2 is already too many, where the slopes may go up to 9.
    struct Case {
        const char* field;
        nlohmann::json value;  // null: the field is left out
        const char* problem;
    } cases[] = {
        {"startButton", nullptr, "field 'startButton': not set (required)"},
        {"BuildObjects", {"Slope", "Jumper"}, "field 'BuildObjects': expected at least 6 entries, got 2"},
        {"BuildObjects", {"Slope", "Jumper", "Portal1", "Portal2", "Booster", nullptr},
         "field 'BuildObjects': element 5 is not set (required)"},
        {"slopesAmount", 42, "field 'slopesAmount': expected 0 to 9, got 42"},
        {"gravsAmount", -1, "field 'gravsAmount': expected 0 to 9, got -1"},
        {"portalsAmount", 2, "field 'portalsAmount': expected 0 to 1, got 2"},
        {"playerSkins", {"PlayerSprite1"}, "field 'playerSkins': expected at least 6 entries, got 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        // Each case starts from a fresh fixture, so the faults don't add up and the message can
        // only be about this field.
        auto doc = gr::test::buildFixtureDoc();
        if (c.value.is_null()) gr::test::controllerData(doc).erase(c.field);
        else gr::test::controllerData(doc)[c.field] = c.value;
        const std::string err = BuildWorld::loadError(doc);
        // Searches for the text instead of comparing the whole message, so a path in front of the
        // scene's file name is accepted.
        EXPECT_NE(err.find(std::string(BuildWorld::kScene) + ".json: object 'Map': component 'BuildStageScript': " +
                           c.problem),
                  std::string::npos)
            << err;
    }
}

TEST(buildInterface, TheSawStartsWithThePlayStage) {
    auto doc = gr::test::buildFixtureDoc();
    doc["objects"].push_back(nlohmann::json::parse(R"({
        "name": "Saw", "tag": "Saw", "position": [3, 2],
        "components": [
            {"type": "Rigidbody2D", "bodyType": "kinematic"},
            {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.7},
            {"type": "SawScript", "enabled": false, "sawSpeedX": 2, "sawRb": "Saw"}]})"));
    // The saw is disabled in its own data; this reference lets the build stage find it and enable
    // it when play begins.
    gr::test::controllerData(doc)["saw"] = "Saw";
    BuildWorld w(doc);
    SawScript* saw = w.obj("Saw").getComponent<SawScript>();
    w.runFor(1.0);
    EXPECT_FALSE(saw->enabled()) << "still during the build stage";
    // Starts the switch directly, without the button. The checks at 1.9 s and 2.1 s lie on either
    // side of its end, so the saw must start with the play stage and not with the press.
    w.bs().startPlay();
    w.runFor(1.9);
    EXPECT_FALSE(saw->enabled()) << "still during the switch";
    w.runFor(0.2);
    EXPECT_TRUE(saw->enabled());
}
