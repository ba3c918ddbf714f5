#pragma once
// The main menu: applies the stored volumes to the mixer, shows the coin total, opens a
// level-selection scene and quits. The shop scene carries one too, for its coin total.
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;
class AudioSource;
class Text;

/// Owned by its SceneObject; the handlers run on the game thread when the menu's controls call them.
class MainMenu : public Behaviour {
public:
    Ref<AudioSource> clickSound;
    /// Screen transition; its trigger "Start" runs it.
    Ref<Animator> transition;
    /// The mixer with "SoundsVolume" and "MusicVolume" in decibels.
    AudioMixer audioMixer;
    /// Shows the coin total; may be empty.
    Ref<Text> coinsAmount;
    /// The quit button, hidden where the game cannot quit (a browser page); may be empty.
    Ref<SceneObject> quitButton;

    void onCreated() override;
    void onStart() override;

    /// Drops any saved build, then loads the level-selection scene of that name.
    void toLevels(const std::string& LevelMenuName);
    /// Developer control: sets the coin total to 700 (it does not add).
    void refreshCoins();
    void quit();

private:
    Sequence LoadLevel(std::string LevelName);
};

/// 20 * log10 of a linear volume: 0 dB at 1.0, minus infinity (silence) at 0.0. Pure.
float volumeToDecibels(float linear);

}  // namespace gr
