// Main menu, menu buttons, colour scheme, the objects kept across scene changes and the
// developer-only controls.
#include <cmath>
#include <limits>
#include <stdlib.h>

#include "support/MenuFixture.h"
#include "flow/DontDestroyOnChange.h"
#include "flow/FontFix.h"
#include "flow/MainMenu.h"
#include "flow/MenuNavigation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/GameApi.h"
#include "platform/render/Animator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Text.h"

namespace gr::test {
namespace {

// The "Coins" text is in the scene either way and starts as "?", so a test can tell an untouched
// text from a written one; the flag only decides whether the manager refers to it or holds null.
// Both menu components sit on the one object "Manager".
std::string mainMenuScene(bool coinsText) {
    return R"({ "objects": [ )" + MenuFixture::commonObjects() + R"(
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Coins", "components": [ { "type": "Text", "text": "?" } ] } ] },
      { "name": "Manager", "components": [
          { "type": "MainMenuManagment", "clickSound": "Click", "transition": "Transition", "audioMixer": "Main",
            "coinsAmount": )" + (coinsText ? "\"Coins\"" : "null") + R"( },
          { "type": "MenuManagment", "clickSound": "Click", "transition": "Transition" } ] } ] })";
}

// The starting 123 is no volume these tests expect, so an unknown parameter cannot pass for a real
// reading.
float groupDb(const char* param) {
    float v = 123;
    EXPECT_TRUE(mixer().getFloat(param, v));
    return v;
}

class MainMenuScene : public MenuFixture {
protected:
    MainMenu& manager() { return comp<MainMenu>("Manager"); }
    MenuNavigation& buttons() { return comp<MenuNavigation>("Manager"); }
    // Stored values a test wants the menu to pick up must be written before this call, because the
    // menu applies them while it opens.
    void openMenu(bool coinsText = true) {
        load(mainMenuScene(coinsText));
        frames(1);
    }
    /// The scene the active one turns into after `wait` seconds, checked just before and after.
    void expectLoadAfter(double wait, const std::string& scene) {
        // For a wait of 0.75 s this looks at 0.70 s and again at 0.80 s. The time counts from the
        // call under test, so no frames may run between that call and this helper.
        runFor(wait - 0.05);
        EXPECT_EQ(eng.scenes().activeName(), "Fixture") << "too early for " << scene;
        runFor(0.1);
        EXPECT_EQ(eng.scenes().activeName(), scene);
    }
};

// A stored volume v becomes 20 * log10(v) decibels: 1.0 gives 0, 0.1 gives -20 and 0.0 gives minus
// infinity. A key that is absent reads as 0.0 and so is silence too, which is why the defaults
// have to be stored before a menu opens.
TEST_F(MainMenuScene, AppliesTheStoredVolumesInDecibels) {
    constexpr float kSilence = -std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        bool soundsSet;
        float sounds;
        bool musicSet;
        float music;
        float soundsDb, musicDb;
    };
    const Case cases[] = {
        {"full and a tenth", true, 1.0f, true, 0.1f, 0.0f, -20.0f},
        {"zero and absent", true, 0.0f, false, 0.0f, kSilence, kSilence},
        {"absent and full", false, 0.0f, true, 1.0f, kSilence, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, or keys written by the case before would stand in for the
        // absent ones.
        eng.setPrefs(std::make_unique<Prefs>());
        if (c.soundsSet) store().setFloat("SoundsVolumeSave", c.sounds);
        if (c.musicSet) store().setFloat("MusicVolumeSave", c.music);
        // No case expects 6 dB, so a match proves the menu wrote both groups, also when a key is
        // absent.
        mixer().setFloat("SoundsVolume", 6.0f);
        mixer().setFloat("MusicVolume", 6.0f);
        openMenu();
        // Infinity minus infinity is not a number, so silence is compared exactly and not by its
        // distance.
        if (std::isinf(c.soundsDb)) EXPECT_EQ(groupDb("SoundsVolume"), c.soundsDb);
        else EXPECT_NEAR(groupDb("SoundsVolume"), c.soundsDb, 1e-4);
        if (std::isinf(c.musicDb)) EXPECT_EQ(groupDb("MusicVolume"), c.musicDb);
        else EXPECT_NEAR(groupDb("MusicVolume"), c.musicDb, 1e-4);
    }
}

TEST_F(MainMenuScene, ShowsTheCoinTotalAndSetsTheFrameRate) {
    // Starts from another rate, so the 60 below can only come from the menu.
    eng.clock().setTargetFrameRate(30);
    store().setInt("Coins", 1234);
    openMenu();
    EXPECT_EQ(comp<Text>("Coins").text(), "1234");
    EXPECT_EQ(eng.clock().targetFrameRate(), 60);
}

TEST_F(MainMenuScene, WithoutACoinTextOnlyTheVolumesAreApplied) {
    store().setFloat("SoundsVolumeSave", 0.1f);
    store().setInt("Coins", 5);
    openMenu(false);
    EXPECT_NEAR(groupDb("SoundsVolume"), -20.0f, 1e-4);
    EXPECT_EQ(comp<Text>("Coins").text(), "?");
    manager().refreshCoins();  // with nothing to show it in, the total is still set
    EXPECT_EQ(store().getInt("Coins"), 700);
}

// Adding would give 1934 after the first call and 1400 after a second one from 700; setting gives
// 700 both times.
TEST_F(MainMenuScene, CoinsReplacesTheTotal) {
    store().setInt("Coins", 1234);
    openMenu();
    manager().refreshCoins();
    EXPECT_EQ(store().getInt("Coins"), 700);
    EXPECT_EQ(comp<Text>("Coins").text(), "700");
    manager().refreshCoins();
    EXPECT_EQ(store().getInt("Coins"), 700) << "it sets, it does not add";
}

// The saved build, the click and the transition are all dealt with inside the call, so they are
// checked before any frame runs; only the scene load waits.
TEST_F(MainMenuScene, ToLevelsDropsTheSavedBuildAndLoadsAfterAShortWait) {
    store().setInt("ObjectsAmount", 4);
    openMenu();
    manager().toLevels("LevelsCity");
    // An absent key also reads as 0, so this holds whether the key is deleted or zeroed.
    EXPECT_EQ(store().getInt("ObjectsAmount"), 0);
    EXPECT_TRUE(comp<AudioSource>("Click").isPlaying());
    EXPECT_TRUE(comp<Animator>("Transition").getTrigger("Start"));
    expectLoadAfter(0.75, "LevelsCity");
}

TEST_F(MainMenuScene, UnknownSceneNameIsRefusedAndTheMenuStays) {
    store().setInt("ObjectsAmount", 4);
    openMenu();
    manager().toLevels("LevelsMoon");
    EXPECT_TRUE(errorMentions("'LevelsMoon'"));
    EXPECT_EQ(store().getInt("ObjectsAmount"), 4) << "a refused move changes nothing";
    EXPECT_FALSE(comp<AudioSource>("Click").isPlaying());
    EXPECT_FALSE(comp<Animator>("Transition").getTrigger("Start"));
    // Twice the usual 0.75 s, so a load that was merely delayed would show up here.
    runFor(1.5);
    EXPECT_EQ(eng.scenes().activeName(), "Fixture");
}

// Unlike toLevels, these handlers leave ObjectsAmount alone; click, trigger and wait are the same.
TEST_F(MainMenuScene, MenuButtonsLeadToTheirScenes) {
    struct Case {
        void (MenuNavigation::*handler)();
        const char* scene;
    };
    // The names are easy to mix up: toMenu opens "MainMenu", while "Menu" is the scene toLocations
    // opens.
    const Case cases[] = {
        {&MenuNavigation::toDesertLevels, "LevelsDesert"}, {&MenuNavigation::toCityLevels, "LevelsCity"},
        {&MenuNavigation::toMenu, "MainMenu"},             {&MenuNavigation::toShop, "Shop"},
        {&MenuNavigation::toLocations, "Menu"},            {&MenuNavigation::toSettings, "SettingsOk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        store().setInt("ObjectsAmount", 3);
        // The case before ended in another scene, so the fixture menu is loaded afresh each time.
        openMenu();
        (buttons().*c.handler)();
        EXPECT_TRUE(comp<AudioSource>("Click").isPlaying());
        EXPECT_TRUE(comp<Animator>("Transition").getTrigger("Start"));
        expectLoadAfter(0.75, c.scene);
        EXPECT_EQ(store().getInt("ObjectsAmount"), 3) << "menu buttons keep the saved build";
    }
}

TEST_F(MainMenuScene, ARefusedMoveNamesTheButtonCallThatAskedForIt) {
    openMenu();
    // With only "MainMenu" in the build order, even the otherwise reachable "Shop" is refused, so
    // both calls leave an error line and the fixture stays active.
    eng.scenes().setBuildOrder({"MainMenu"});
    manager().toLevels("LevelsMoon");
    buttons().toShop();
    // Compares the whole line, so a change of wording fails the test. The prefix is the name used
    // in scene data, such as "MenuManagment.ToShop", not the C++ name MenuNavigation::toShop.
    auto traced = [&](const std::string& line) {
        for (const auto& e : trace().events())
            if (e.name == "error" && e.detail == line) return true;
        return false;
    };
    EXPECT_TRUE(traced("MainMenuManagment.ToLevels: scene 'LevelsMoon' is not in the build order; staying in 'Fixture'"));
    EXPECT_TRUE(traced("MenuManagment.ToShop: scene 'Shop' is not in the build order; staying in 'Fixture'"));
}

TEST_F(MainMenuScene, SchemeChoosesTheDecoration) {
    struct Case {
        bool set;
        int scheme;
        bool orange, blue;  // scene state: both shown
    };
    // An absent key counts as 0 and picks orange. The value 2 matches neither scheme and hides
    // nothing, so both objects stay as the scene has them.
    const Case cases[] = {{false, 0, true, false}, {true, 0, true, false}, {true, 1, false, true}, {true, 2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set ? "Scheme " + std::to_string(c.scheme) : std::string("Scheme absent"));
        eng.setPrefs(std::make_unique<Prefs>());
        if (c.set) store().setInt("Scheme", c.scheme);
        load(R"({ "objects": [ { "name": "Orange" }, { "name": "Blue" },
                 { "name": "Deco", "components": [ { "type": "MenuChooseScheme",
                   "orangeScheme": "Orange", "blueScheme": "Blue" } ] } ] })");
        frames(1);
        EXPECT_EQ(shown("Orange"), c.orange);
        EXPECT_EQ(shown("Blue"), c.blue);
    }
}

class KeptObjects : public MenuFixture {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it.
    void go(const char* scene) {
        std::string err;
        ASSERT_TRUE(eng.scenes().loadNow(scene, err)) << err;
        // A surplus copy is removed only at the end of a frame, so frames have to pass before
        // objects are counted.
        frames(1);
        frames(1);
    }
    // Kept objects live in a scene of their own, apart from the active one, and a lookup has to go
    // to the right one.
    SceneObject* kept(const char* name) { return eng.keptScene().findIncludingInactive(name); }
    // Adds up both scenes, since a surplus copy could be left in either.
    int musicObjects() {
        return static_cast<int>(eng.scene().findAllWithTag("MenuMusic").size() +
                                eng.keptScene().findAllWithTag("MenuMusic").size());
    }
};

TEST_F(KeptObjects, FirstCopyLivesOnAndLaterCopiesRemoveThemselves) {
    go("MenuA");
    SceneObject* music = kept("MusicMenuA");
    ASSERT_NE(music, nullptr) << "the first copy is kept across scene changes";
    // The reference turns false once its object is destroyed, so it can be tested after later
    // scene loads, where the plain pointer could not.
    Ref<SceneObject> first(music);
    EXPECT_EQ(DontDestroyOnChange::keptInstance(), music->getComponent<DontDestroyOnChange>());
    ASSERT_NE(kept("FontsMenuA"), nullptr);
    EXPECT_EQ(FontFix::keptInstance(), kept("FontsMenuA")->getComponent<FontFix>());
    EXPECT_EQ(engine().system<Fonts>().filter("PixelMenuA"), TextureFilter::Point);

    // The objects of MenuB carry other names than those of MenuA, which shows which copy survived.
    go("MenuB");
    EXPECT_TRUE(first) << "the kept music survives the second menu scene";
    EXPECT_TRUE(first->getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(find("MusicMenuB"), nullptr);
    EXPECT_EQ(kept("MusicMenuB"), nullptr);
    EXPECT_EQ(find("FontsMenuB"), nullptr) << "FontFix keeps its own first instance";
    EXPECT_NE(kept("FontsMenuA"), nullptr);
    EXPECT_EQ(musicObjects(), 1);

    // This time the newcomer has the same name as the kept object, so the count by tag is what
    // tells one from two.
    go("MenuA");
    EXPECT_TRUE(first);
    EXPECT_EQ(musicObjects(), 1) << "going back does not double the music";
}

TEST_F(KeptObjects, NextCopyTakesOverOnceTheKeptOneIsDestroyed) {
    go("MenuA");
    destroy(kept("MusicMenuA"));  // as a level scene does with the menu music
    // The kept instance is checked after a frame, once the destruction has gone through; an empty
    // instance is what lets the copy in MenuB take the place.
    frames(1);
    EXPECT_EQ(DontDestroyOnChange::keptInstance(), nullptr);
    go("MenuB");
    SceneObject* music = kept("MusicMenuB");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(DontDestroyOnChange::keptInstance(), music->getComponent<DontDestroyOnChange>());
    EXPECT_NE(kept("FontsMenuA"), nullptr) << "the two behaviours keep separate instances";
    EXPECT_EQ(musicObjects(), 1);
}

TEST(DeveloperControls, AppearOnlyWithTheDeveloperOption) {
    for (bool option : {false, true}) {
        SCOPED_TRACE(option ? "option on" : "option off");
        // Set before the engine is built and the scene loaded, so each pass sees its own value
        // from the start. The environment belongs to the whole process and would otherwise carry
        // over into other tests.
        if (option) ::setenv("GRIDRUN_DEVELOPER", "1", 1);
        else ::unsetenv("GRIDRUN_DEVELOPER");
        Engine e(EngineConfig{GRIDRUN_DATA_DIR});
        std::string err;
        ASSERT_TRUE(e.scenes().loadFromJson("Fixture", nlohmann::json::parse(R"({ "objects": [
            { "name": "Cheat", "active": false },
            { "name": "Dev", "components": [ { "type": "DeveloperControls", "controls": ["Cheat"] } ] } ] })"),
                                            err))
            << err;
        e.frame(1.0 / 60);
        // The control starts inactive, so the lookup must include inactive objects; without the
        // option it still exists but stays off.
        EXPECT_EQ(e.scene().findIncludingInactive("Cheat")->activeSelf(), option);
    }
    ::unsetenv("GRIDRUN_DEVELOPER");
}

}  // namespace
}  // namespace gr::test
