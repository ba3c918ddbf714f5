/*
 * Sets the frame rate on creation, then at start carries the stored volumes to the mixer and the
 * stored coins to the text. A press on a level button is checked first, clears the stored object
 * count next, and only then starts the coroutine that plays the click and transition and loads the
 * scene.
 */
#include "flow/MainMenuManagment.h"

#include <cmath>

#include "flow/PrefKeys.h"
#include "flow/SceneChange.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"

namespace gr {

GR_REGISTER(MainMenuManagment) {
    t.field("clickSound", &MainMenuManagment::clickSound);
    t.field("transition", &MainMenuManagment::transition);
    t.field("audioMixer", &MainMenuManagment::audioMixer);
    t.field("coinsAmount", &MainMenuManagment::coinsAmount);
    t.field("quitButton", &MainMenuManagment::quitButton);
    t.op("ToLevels", &MainMenuManagment::ToLevels);
    t.op("coins", &MainMenuManagment::coins);
    t.op("Quit", &MainMenuManagment::Quit);
}

// A tenth of full volume, 0.1, gives -20 dB.
float volumeToDecibels(float linear) { return 20.0f * std::log10(linear); }

void MainMenuManagment::onCreated() { gameTime().setTargetFrameRate(60); }

void MainMenuManagment::onStart() {
    audioMixer.setFloat("SoundsVolume", volumeToDecibels(prefs().getFloat(prefkeys::kSoundsVolumeSave)));
    audioMixer.setFloat("MusicVolume", volumeToDecibels(prefs().getFloat(prefkeys::kMusicVolumeSave)));
    if (Text* t = coinsAmount.get()) t->setText(std::to_string(prefs().getInt(prefkeys::kCoins)));
    if (SceneObject* quit = quitButton.get(); quit && !gameCanQuit()) quit->setActive(false);
}

void MainMenuManagment::ToLevels(const std::string& LevelMenuName) {
    // This test has to come before the write below, or a mistyped scene name would clear the count
    // without leaving the menu.
    if (!sceneInBuild(LevelMenuName, "MainMenuManagment.ToLevels")) return;
    prefs().setInt(prefkeys::kObjectsAmount, 0);
    start(LoadLevel(LevelMenuName));
}

void MainMenuManagment::coins() {
    prefs().setInt(prefkeys::kCoins, 700);
    if (Text* t = coinsAmount.get()) t->setText("700");
}

void MainMenuManagment::Quit() { quitGame(); }

// The coroutine owns its copy of the name, which it still needs after the wait, when the handler
// has long returned.
Sequence MainMenuManagment::LoadLevel(std::string LevelName) {
    announceSceneChange(clickSound.get(), transition.get());
    co_await seconds(0.75f);
    loadScene(LevelName);
}

}  // namespace gr
