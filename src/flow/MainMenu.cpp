/*
 * Prepares the menu at start by turning the stored linear volumes into mixer decibels and showing
 * the coin total. Leaving goes through a scene-name check, a store reset and then a timed
 * coroutine that loads the scene.
 */
#include "flow/MainMenu.h"

#include <cmath>

#include "progress/PrefKeys.h"
#include "flow/SceneChange.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"

namespace gr {

// Scene data finds this class by the quoted name, so renaming the class leaves that string alone.
GR_REGISTER_AS(MainMenu, "MainMenuManagment") {
    t.field("clickSound", &MainMenu::clickSound);
    t.field("transition", &MainMenu::transition);
    t.field("audioMixer", &MainMenu::audioMixer);
    t.field("coinsAmount", &MainMenu::coinsAmount);
    t.field("quitButton", &MainMenu::quitButton);
    t.op("ToLevels", &MainMenu::toLevels);
    t.op("coins", &MainMenu::refreshCoins);
    t.op("Quit", &MainMenu::quit);
}

// Half volume, 0.5, gives about -6 dB; a negative input gives NaN.
float volumeToDecibels(float linear) { return 20.0f * std::log10(linear); }

void MainMenu::onCreated() { gameTime().setTargetFrameRate(60); }

void MainMenu::onStart() {
    audioMixer.setFloat("SoundsVolume", volumeToDecibels(prefs().getFloat(prefkeys::kSoundsVolumeSave)));
    audioMixer.setFloat("MusicVolume", volumeToDecibels(prefs().getFloat(prefkeys::kMusicVolumeSave)));
    if (Text* t = coinsAmount.get()) t->setText(std::to_string(prefs().getInt(prefkeys::kCoins)));
    if (SceneObject* button = quitButton.get(); button && !gameCanQuit()) button->setActive(false);
}

void MainMenu::toLevels(const std::string& LevelMenuName) {
    // A refused name returns before the reset below, so the stored object count survives a failed
    // press.
    if (!sceneInBuild(LevelMenuName, callName(&MainMenu::toLevels))) return;
    prefs().setInt(prefkeys::kObjectsAmount, 0);
    start(LoadLevel(LevelMenuName));
}

void MainMenu::refreshCoins() {
    prefs().setInt(prefkeys::kCoins, 700);
    if (Text* t = coinsAmount.get()) t->setText("700");
}

void MainMenu::quit() { quitGame(); }

// The name is taken by value because the coroutine outlives the caller's reference during the
// 0.75-second wait.
Sequence MainMenu::LoadLevel(std::string LevelName) {
    announceSceneChange(clickSound.get(), transition.get());
    co_await seconds(0.75f);
    loadScene(LevelName);
}

}  // namespace gr
