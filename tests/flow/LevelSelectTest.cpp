// Level selection: coin records and completion from the store, the buy panel, buying a location,
// and the ways off the screen with the menu music fading.
#include <string>

#include "support/MenuFixture.h"
#include "flow/LevelSelect.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"

namespace gr::test {
namespace {

// The defaults describe the desert screen, and a test changes only what it is about. The location
// is also the start of the store keys, as in "Desert1", "Desert1Check" and "CityBuy".
struct ScreenSetup {
    std::string location = "Desert";
    bool buyPanel = true;
    bool ownMusic = false;  ///< the scene brings its own copy of the menu music
    int levels = 13;        ///< slots given objects in the scene (the 13th is never shown)
};

/// A level-selection scene: level N has "LvlNCheck" (hidden) and "LvlNCoin1..3" (shown).
std::string selectionScene(const ScreenSetup& s) {
    // Two lists grow side by side: the manager's references and the objects they name. Each entry
    // starts with its comma because both lists are appended after an existing entry, which keeps
    // the JSON valid even with no levels.
    std::string fields, levelObjects;
    for (int n = 1; n <= s.levels; ++n) {
        std::string N = std::to_string(n);
        fields += ", \"lvl" + N + "Check\": \"Lvl" + N + "Check\"";
        // For level 2 and coin 1 this writes the field "grayCoin1L2" with the value "Lvl2Coin1".
        // Field and object names must keep matching, or the manager's references find nothing.
        for (int c = 1; c <= 3; ++c)
            fields += ", \"grayCoin" + std::to_string(c) + "L" + N + "\": \"Lvl" + N + "Coin" + std::to_string(c) + "\"";
        levelObjects += ", { \"name\": \"Lvl" + N + "Check\", \"active\": false }";
        for (int c = 1; c <= 3; ++c) levelObjects += ", { \"name\": \"Lvl" + N + "Coin" + std::to_string(c) + "\" }";
    }
    // This piece brings its own trailing comma, since the canvas always follows it; left empty, it
    // adds nothing to the list.
    std::string music = s.ownMusic ? R"({ "name": "LocalMusic", "tag": "MenuMusic", "components": [
        { "type": "AudioSource", "clip": "blip", "loop": true, "playOnAwake": true, "output": "Music" },
        { "type": "DontDestroyOnChange" } ] },)"
                                   : "";
    // The missing buy panel is written as a bare null, without quotes, so that it is no reference
    // instead of the name of an object. The panel object itself stays in the scene either way.
    return R"({ "objects": [ )" + MenuFixture::commonObjects() + music + R"(
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Coins", "components": [ { "type": "Text", "text": "?" } ] },
          { "name": "LevelIcons", "children": [ { "name": "Level1Button" } )" + levelObjects + R"( ] },
          { "name": "BuyPanel" } ] },
      { "name": "Manager", "components": [ { "type": "DesertLevelChooseManagment",
          "clickSound": "Click", "errorSound": "Error", "transition": "Transition",
          "LocationName": ")" + s.location + R"(", "levelIcons": "LevelIcons",
          "buyIcon": )" + (s.buyPanel ? "\"BuyPanel\"" : "null") + R"(,
          "coinsAmText": "Coins" )" + fields + R"( } ] } ] })";
}

class LevelSelectScene : public MenuFixture {
protected:
    // Values the screen shows must be in the store before this call, because the tests expect them
    // on screen after its single frame.
    void open(const ScreenSetup& s = {}) {
        load(selectionScene(s));
        frames(1);
    }
    LevelSelect& manager() { return comp<LevelSelect>("Manager"); }
    std::string coinsText() { return comp<Text>("Coins").text(); }
    bool playing(const std::string& name) { return comp<AudioSource>(name).isPlaying(); }
    /// Makes the menu music kept across scenes, as the main menu leaves it.
    AudioSource* keptMusic() {
        // Has to run before open(), since it makes "MenuA" the active scene. The music is then
        // looked up in the kept scene, inactive objects included, and the result is null if it is
        // not there.
        std::string err;
        EXPECT_TRUE(eng.scenes().loadNow("MenuA", err)) << err;
        frames(1);
        SceneObject* m = eng.keptScene().findIncludingInactive("MusicMenuA");
        return m ? m->getComponent<AudioSource>() : nullptr;
    }
};

// A record of 1 to 3 uncovers that many coins from the first on, and the marker follows its own
// flag. Level 3 with record 1 and flag 1 hides cover 1, keeps covers 2 and 3 and shows the marker.
TEST_F(LevelSelectScene, RecordsAndCompletionUncoverCoinsAndMarkers) {
    struct Case {
        int level, record, check;
        bool cover1, cover2, cover3, marker;  // shown after the screen starts
    };
    const Case cases[] = {
        {1, 0, 0, true, true, true, false},    // never finished
        {2, 0, 1, true, true, true, true},     // finished without coins
        {3, 1, 1, false, true, true, true},
        {4, 2, 0, false, false, true, false},  // a record without the flag leaves the marker
        {5, 3, 1, false, false, false, true},
        {6, 4, 1, true, true, true, true},     // a record above 3 uncovers nothing
        {7, 0, 2, true, true, true, false},    // only a flag of exactly 1 counts
        {12, 3, 1, false, false, false, true}, // the last level of the screen: key "Desert12"
        {13, 3, 1, true, true, true, false},   // slot 13 is never shown
    };
    for (const Case& c : cases) {
        // The record and the completion flag are separate keys, such as "Desert4" and
        // "Desert4Check", which lets the table set one without the other.
        store().setInt("Desert" + std::to_string(c.level), c.record);
        store().setInt("Desert" + std::to_string(c.level) + "Check", c.check);
    }
    store().setInt("City1", 3);  // another location's record stays out of this screen
    store().setInt("Coins", 42);
    open();
    for (const Case& c : cases) {
        std::string L = "Lvl" + std::to_string(c.level);
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(shown(L + "Coin1"), c.cover1);
        EXPECT_EQ(shown(L + "Coin2"), c.cover2);
        EXPECT_EQ(shown(L + "Coin3"), c.cover3);
        EXPECT_EQ(shown(L + "Check"), c.marker);
    }
    // Level 8 is not in the table, so nothing was ever stored for it.
    EXPECT_TRUE(shown("Lvl8Coin1") && shown("Lvl8Coin3") && !shown("Lvl8Check")) << "absent keys read as 0";
    EXPECT_EQ(coinsText(), "42");
    // The fade tests below count on this step: at 0.05 every 0.1 s, the volume falls from 1 to
    // 0.75 in half a second.
    EXPECT_FLOAT_EQ(manager().fadeOutSpeed, 0.05f);
}

// "City" opens only with a flag of exactly 1; 0 and 2 both leave it locked. "BaW" and "Pack4" show
// their levels with a flag of 0.
TEST_F(LevelSelectScene, UnlockFlagDecidesBetweenLevelButtonsAndBuyPanel) {
    struct Case {
        const char* location;
        bool buyPanel;
        int flag;
        bool levelsShown, panelShown;
    };
    const Case cases[] = {
        {"City", true, 0, false, true},   {"City", true, 1, true, false},
        {"City", true, 2, false, true},   {"BaW", true, 0, true, false},
        {"Pack4", true, 0, true, false},  {"City", false, 0, true, true},  // no panel: the scene's state stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.location) + (c.buyPanel ? " with panel, flag " : " without panel, flag ") +
                     std::to_string(c.flag));
        // Written for each case before its scene is opened, so the flag left by the case before
        // does not carry over.
        store().setInt(std::string(c.location) + "Buy", c.flag);
        ScreenSetup s;
        s.location = c.location;
        s.buyPanel = c.buyPanel;
        open(s);
        EXPECT_EQ(manager().boughtKey, std::string(c.location) + "Buy");
        EXPECT_EQ(shown("LevelIcons"), c.levelsShown);
        EXPECT_EQ(shown("BuyPanel"), c.panelShown);
    }
}

// The price may use up the last coin: 300 for 300 leaves 0, while 299 is refused and stays 299. A
// purchase must change coins, flag, panel, sound and save together, and a refusal none but the
// error sound.
TEST_F(LevelSelectScene, BuyingALocation) {
    struct Case {
        const char* name;
        int coins, price;
        bool bought;
        int coinsAfter;
    };
    const Case cases[] = {
        {"short by one", 299, 300, false, 299},
        {"exactly the price", 300, 300, true, 0},
        {"more than enough", 750, 300, true, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the purchase of the case before; without this the third case would open already
        // unlocked and have no panel to buy from.
        store().setInt("CityBuy", 0);
        store().setInt("Coins", c.coins);
        ScreenSetup s;
        s.location = "City";
        open(s);
        ASSERT_TRUE(shown("BuyPanel"));
        // Leaves the store unsaved on purpose. A clean store after the call then proves a save,
        // and one still dirty after a refusal proves there was none.
        store().setInt("Scheme", 0);  // something unsaved, so that a save shows
        manager().buyLocation(c.price);
        EXPECT_EQ(store().getInt("Coins"), c.coinsAfter);
        EXPECT_EQ(store().getInt("CityBuy"), c.bought ? 1 : 0);
        EXPECT_EQ(shown("BuyPanel"), !c.bought);
        EXPECT_EQ(shown("LevelIcons"), c.bought);
        EXPECT_EQ(playing("Click"), c.bought);
        EXPECT_EQ(playing("Error"), !c.bought);
        EXPECT_EQ(store().dirty(), !c.bought) << "a buy is saved at once; a refusal saves nothing";
        EXPECT_EQ(coinsText(), std::to_string(c.coinsAfter));
    }
    // Once bought, the location stays unlocked on the next visit.
    store().setInt("Coins", 0);
    // Opened with no coins at all, so the unlocked screen can only come from the stored flag.
    ScreenSetup s;
    s.location = "City";
    open(s);
    EXPECT_TRUE(shown("LevelIcons"));
    EXPECT_FALSE(shown("BuyPanel"));
}

TEST_F(LevelSelectScene, LevelButtonFadesTheKeptMusicAndLoadsAfterOneSecond) {
    AudioSource* music = keptMusic();
    ASSERT_NE(music, nullptr);
    // Turns false once the music is destroyed, which a plain pointer could not tell; it can
    // therefore be checked after the scene change.
    Ref<AudioSource> kept(music);
    ScreenSetup s;
    s.ownMusic = true;  // the scene's own copy removes itself; the kept music is the one faded
    open(s);
    manager().openLevel("Target");
    EXPECT_TRUE(playing("Click"));
    EXPECT_TRUE(comp<Animator>("Transition").getTrigger("Start"));
    runFor(0.5);
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->volume(), 0.75f, 0.051f);
    EXPECT_EQ(eng.scenes().activeName(), "Fixture");
    runFor(0.45);
    EXPECT_EQ(eng.scenes().activeName(), "Fixture") << "the wait is 1.0 s";
    runFor(0.1);
    EXPECT_EQ(eng.scenes().activeName(), "Target");
    ASSERT_TRUE(kept) << "the scene change ends the fade; the level removes the music itself";
    const float left = kept->volume();
    EXPECT_NEAR(left, 0.5f, 0.051f);
    // Another half second in the new scene would lower the volume by five more steps if the fade
    // were still running.
    runFor(0.5);
    EXPECT_FLOAT_EQ(kept->volume(), left);
}

// Starting at 0.1, two steps of 0.05 reach 0, so the music is gone well before the load at one
// second. The fade ending early must not hold up or cancel the load, which is seen at 1.05 s.
TEST_F(LevelSelectScene, FadeFromLowVolumeRemovesTheMusicBeforeTheLoad) {
    AudioSource* music = keptMusic();
    ASSERT_NE(music, nullptr);
    music->setVolume(0.1f);
    Ref<AudioSource> kept(music);
    open();
    manager().openLevel("Target");
    runFor(0.5);
    EXPECT_FALSE(kept) << "two steps take it to 0, then the music object is destroyed";
    runFor(0.55);
    EXPECT_EQ(eng.scenes().activeName(), "Target");
}

// Neither keptMusic() nor the scene's own copy is used, so there is nothing to fade. The load has
// to come after the usual second all the same.
TEST_F(LevelSelectScene, WithoutMenuMusicTheLevelStillLoads) {
    open();
    manager().openLevel("Target");
    runFor(1.05);
    EXPECT_EQ(eng.scenes().activeName(), "Target");
}

// Sound, transition and one-second wait are the same as for a level, but no fade: the volume must
// still be exactly 1 after the change, because the next menu goes on playing this music.
TEST_F(LevelSelectScene, BackButtonLeavesTheMusicAlone) {
    Ref<AudioSource> kept(keptMusic());
    open();
    manager().openMenu("Menu");
    EXPECT_TRUE(playing("Click"));
    EXPECT_TRUE(comp<Animator>("Transition").getTrigger("Start"));
    runFor(0.95);
    EXPECT_EQ(eng.scenes().activeName(), "Fixture");
    runFor(0.1);
    EXPECT_EQ(eng.scenes().activeName(), "Menu");
    ASSERT_TRUE(kept);
    EXPECT_FLOAT_EQ(kept->volume(), 1.0f);
}

// Both ways off the screen must check the name before the click, the transition or the fade
// begins.
TEST_F(LevelSelectScene, UnknownSceneNameIsRefusedAndNothingStarts) {
    Ref<AudioSource> kept(keptMusic());
    open();
    manager().openLevel("Desert99");
    manager().openMenu("Nowhere");
    // The quotes are part of the search, so the message has to give the refused name itself.
    EXPECT_TRUE(errorMentions("'Desert99'"));
    EXPECT_TRUE(errorMentions("'Nowhere'"));
    EXPECT_FALSE(playing("Click"));
    EXPECT_FALSE(comp<Animator>("Transition").getTrigger("Start"));
    // More than twice the one-second wait, so a load or fade started by either call would have
    // shown by now.
    runFor(2.5);
    EXPECT_EQ(eng.scenes().activeName(), "Fixture");
    ASSERT_TRUE(kept);
    EXPECT_FLOAT_EQ(kept->volume(), 1.0f);
}

}  // namespace
}  // namespace gr::test
