// Settings: first-run defaults, sliders onto the mixer and the store; the volume defaults in
// place before a main menu applies them. Tutorial: pages, closing, and its key.
#include <cmath>
#include <limits>

#include "support/MenuFixture.h"
#include "flow/SettingsScript.h"
#include "flow/Tutorial.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"

namespace gr::test {
namespace {

// Both sliders start at 0.3, a value no test expects, so any other reading was put there by the
// script or the test. Moving a slider calls back into SettingsScript, which passes the value to
// the mixer and the store.
const char* kSettingsScene = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "SoundSlider", "components": [ { "type": "Slider", "value": 0.3,
          "onValueChanged": { "call": "SettingsScript.setVolume", "target": "Settings" } } ] },
      { "name": "MusicSlider", "components": [ { "type": "Slider", "value": 0.3,
          "onValueChanged": { "call": "SettingsScript.setMusicVolume", "target": "Settings" } } ] } ] },
  { "name": "Settings", "components": [ { "type": "SettingsScript", "audioMixer": "Main",
      "soundsVolumeSlider": "SoundSlider", "musicVolumeSlider": "MusicSlider" } ] } ] })";

float groupDb(const char* param) {
    float v = 123;
    EXPECT_TRUE(mixer().getFloat(param, v));
    return v;
}

class Settings : public MenuFixture {
protected:
    void openSettings() {
        load(kSettingsScene);
        frames(1);
    }
    Slider& slider(const char* name) { return comp<Slider>(name); }
};

// Without FirstEnter in the store, both volumes are written as 1.0 and the key is set to 1, so
// that later launches leave the player's choice alone.
TEST_F(Settings, FirstLaunchWritesFullVolumes) {
    openSettings();
    EXPECT_FLOAT_EQ(store().getFloat("SoundsVolumeSave"), 1.0f);
    EXPECT_FLOAT_EQ(store().getFloat("MusicVolumeSave"), 1.0f);
    EXPECT_EQ(store().getInt("FirstEnter"), 1);
    EXPECT_FLOAT_EQ(slider("SoundSlider").value(), 1.0f);
    EXPECT_FLOAT_EQ(slider("MusicSlider").value(), 1.0f);
    EXPECT_NEAR(groupDb("SoundsVolume"), 0.0f, 1e-5) << "moving the slider applies it";
    EXPECT_NEAR(groupDb("MusicVolume"), 0.0f, 1e-5);
    EXPECT_TRUE(store().dirty()) << "the defaults wait for the store's own flush";
}

// FirstEnter alone marks a later launch. A stored 0.0 is a real choice of silence and must not be
// taken for a missing volume and raised to 1.0.
TEST_F(Settings, LaterLaunchOnlyMovesTheStoredVolumesOntoTheSliders) {
    store().setInt("FirstEnter", 1);
    store().setFloat("SoundsVolumeSave", 0.25f);
    store().setFloat("MusicVolumeSave", 0.0f);
    openSettings();
    EXPECT_FLOAT_EQ(store().getFloat("SoundsVolumeSave"), 0.25f);
    EXPECT_FLOAT_EQ(store().getFloat("MusicVolumeSave"), 0.0f);
    EXPECT_FLOAT_EQ(slider("SoundSlider").value(), 0.25f);
    EXPECT_FLOAT_EQ(slider("MusicSlider").value(), 0.0f);
    // A quarter is about -12.04 dB.
    EXPECT_NEAR(groupDb("SoundsVolume"), 20 * std::log10(0.25f), 1e-4);
}

TEST_F(Settings, SliderMovesGoToTheMixerAndTheStore) {
    openSettings();
    // Opening the settings leaves the store dirty; saving first means that the dirty flag checked
    // below comes from the slider moves.
    store().save();
    slider("SoundSlider").setValue(0.5f);
    // 20 * log10(0.5) is about -6.0206 dB.
    EXPECT_NEAR(groupDb("SoundsVolume"), -6.0206f, 1e-3);
    EXPECT_FLOAT_EQ(store().getFloat("SoundsVolumeSave"), 0.5f);
    slider("MusicSlider").setValue(0.0f);
    EXPECT_EQ(groupDb("MusicVolume"), -std::numeric_limits<float>::infinity()) << "0.0 is silence";
    EXPECT_FLOAT_EQ(store().getFloat("MusicVolumeSave"), 0.0f);
    // An absent key reads as 0.0 as well, so only this shows that the silence was really written.
    EXPECT_TRUE(store().hasKey("MusicVolumeSave"));
    EXPECT_TRUE(store().dirty()) << "slider moves do not force a save";
    EXPECT_NEAR(groupDb("SoundsVolume"), -6.0206f, 1e-3) << "the groups are independent";
}

// This SettingsScript has no sliders, so nothing reaches the mixer through them: it stores the
// defaults and the main menu applies them. Had the menu read the store first, the absent keys
// would have meant silence.
TEST_F(Settings, DefaultsWrittenEarlierInTheMainMenuGiveAFreshInstallationFullVolume) {
    // A level that is neither silence nor full volume, so the 0 dB below must have been written by
    // the menu.
    mixer().setFloat("SoundsVolume", -30);
    mixer().setFloat("MusicVolume", -30);
    load(R"({ "objects": [
      { "name": "VolumeDefaults", "components": [ { "type": "SettingsScript" } ] },
      { "name": "Manager", "components": [ { "type": "MainMenuManagment" } ] } ] })");
    frames(1);
    EXPECT_NEAR(groupDb("SoundsVolume"), 0.0f, 1e-5);
    EXPECT_NEAR(groupDb("MusicVolume"), 0.0f, 1e-5);
    EXPECT_EQ(store().getInt("FirstEnter"), 1);
}

// Builds the list of page names and the page objects side by side, so the two always match. Pages
// start hidden and the build stage's group starts without input, so a page on show or input
// switched on is the tutorial's doing.
std::string tutorialScene(int pages = 4) {
    std::string list, objects;
    for (int i = 0; i < pages; ++i) {
        // The separator goes before each entry but the first: two pages give "Page0", "Page1".
        list += std::string(i ? ", " : "") + "\"Page" + std::to_string(i) + "\"";
        objects += std::string(i ? ", " : "") + R"({ "name": "Page)" + std::to_string(i) + R"(", "active": false })";
    }
    return R"({ "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "BuildUI", "components": [ { "type": "CanvasGroup", "interactable": false, "blocksRaycasts": false } ] },
          { "name": "Tutorial", "components": [ { "type": "Tutorial", "levelPrefsKey": "Desert3",
              "tutorials": [)" + list + R"(], "buildStageCanvas": "BuildUI" } ],
            "children": [ )" + objects + R"( ] } ] } ] })";
}

class TutorialTest : public MenuFixture {
protected:
    void openLevel() {
        load(tutorialScene());
        frames(1);
    }
    Tutorial& tutorial() { return comp<Tutorial>("Tutorial"); }
    CanvasGroup& group() { return comp<CanvasGroup>("BuildUI"); }
    // Joins the numbers of all pages on show: "2" means page 2 alone, "12" would mean that page 1
    // was not hidden, and an empty string that none is visible.
    std::string page() {
        std::string s;
        for (int i = 0; i < 4; ++i)
            if (shown("Page" + std::to_string(i))) s += std::to_string(i);
        return s;
    }
    // Both flags are checked because they have to change together.
    void expectBuildInput(bool on) {
        EXPECT_EQ(group().interactable(), on);
        EXPECT_EQ(group().blocksRaycasts(), on);
    }
};

TEST_F(TutorialTest, PagesTurnAndClosingHandsTheInputToTheBuildStage) {
    // Only the level's own key counts; this one must not keep the Desert3 tutorial from opening.
    store().setInt("City1Tutorial", 1);  // another level's tutorial
    openLevel();
    // The scene gives just "Desert3"; the component appends "Tutorial" to form the key it stores
    // under.
    EXPECT_EQ(tutorial().levelPrefsKey, "Desert3Tutorial");
    EXPECT_EQ(page(), "0");
    expectBuildInput(false);
    tutorial().next1();
    EXPECT_EQ(page(), "1");
    tutorial().next2();
    EXPECT_EQ(page(), "2");
    tutorial().next3();
    EXPECT_EQ(page(), "3");
    expectBuildInput(false);
    tutorial().closeTutorial();
    expectBuildInput(true);
    EXPECT_EQ(store().getInt("Desert3Tutorial"), 1);
    // Unlike the volumes in the settings, which wait for the store's own flush.
    EXPECT_FALSE(store().dirty()) << "closing is saved at once";
    // The tutorial object is looked up after a frame, when its removal has gone through.
    frames(1);
    EXPECT_EQ(find("Tutorial"), nullptr);
}

// Closing on page 1 skips the remaining pages, yet hands over the input and stores the key just as
// closing on the last page does.
TEST_F(TutorialTest, ClosingFromAnyPage) {
    openLevel();
    tutorial().next1();
    tutorial().closeTutorial();
    expectBuildInput(true);
    EXPECT_EQ(store().getInt("Desert3Tutorial"), 1);
}

TEST_F(TutorialTest, ClosedOnceItNeverShowsAgain) {
    // Has to be stored before the level loads, since the tutorial decides on opening whether to
    // show itself.
    store().setInt("Desert3Tutorial", 1);
    openLevel();
    // The scene switches this input off, so a tutorial that stays away must still switch it on, or
    // the player could not build.
    expectBuildInput(true);
    EXPECT_FALSE(shown("Tutorial"));
    EXPECT_EQ(page(), "");
}

// Turning pages stores nothing; only closing does. A reload therefore begins at page 0 with the
// build input off.
TEST_F(TutorialTest, RestartWhileOpenShowsPageZeroAgain) {
    openLevel();
    tutorial().next1();
    tutorial().next2();
    openLevel();  // the level reloaded by the restart
    EXPECT_EQ(store().getInt("Desert3Tutorial"), 0);
    EXPECT_EQ(page(), "0");
    expectBuildInput(false);
}

TEST_F(TutorialTest, FewerThanFourPagesFailTheLoad) {
    std::string err;
    EXPECT_FALSE(eng.scenes().loadFromJson("Fixture", nlohmann::json::parse(tutorialScene(3)), err));
    // The message has to name the field, which also tells this refusal from a load that failed for
    // another reason.
    EXPECT_NE(err.find("tutorials"), std::string::npos) << err;
}

// A settings switch names its choice in scene data; a misspelt one fails the load with the field
// and the choices there are, instead of flipping some key nobody reads.
TEST_F(Settings, ASwitchNamingNoChoiceFailsTheLoad) {
    std::string err;
    const char* scene = R"({ "objects": [ { "name": "Switch",
        "components": [ { "type": "SettingSwitch", "setting": "LeftHand" } ] } ] })";
    EXPECT_FALSE(eng.scenes().loadFromJson("Fixture", nlohmann::json::parse(scene), err));
    EXPECT_NE(err.find("setting"), std::string::npos) << err;
    EXPECT_NE(err.find("\"LeftHanded\""), std::string::npos) << err;
    // The quotes matter: without them the search for LeftHand would already be met by LeftHanded,
    // and the misspelt value could be missing from the message unnoticed.
    EXPECT_NE(err.find("\"LeftHand\""), std::string::npos) << err;
}

}  // namespace
}  // namespace gr::test
