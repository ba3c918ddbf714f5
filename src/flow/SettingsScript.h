#pragma once
// The settings screen: two sliders for the volume of sound effects and of music, applied to the
// mixer at once and kept in the store; the first run writes the default volumes.
#include "platform/audio/AudioMixer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Slider;
class Text;

/// Owned by its SceneObject. The two handlers are the sliders' change handlers; game thread.
class SettingsScript : public Behaviour {
public:
    /// The mixer with "SoundsVolume" and "MusicVolume" in decibels.
    AudioMixer audioMixer;
    /// The sliders; a screen may leave them empty (the main menu carries a SettingsScript without
    /// sliders so that a fresh installation has its default volumes before they are applied).
    Ref<Slider> soundsVolumeSlider;
    Ref<Slider> musicVolumeSlider;
    /// Shows whether the last run's path is drawn in the build stage ("On" / "Off"); may be empty.
    Ref<Text> lastRunPathText;

    /// Writes the default volumes on the very first run, then moves the stored volumes onto the sliders.
    void onStart() override;

    /// Sound effects: applies `volume` (linear 0..1) to the mixer in decibels and stores it.
    void setVolume(float volume);
    /// Music: applies `musVolume` (linear 0..1) to the mixer in decibels and stores it.
    void setMusicVolume(float musVolume);
    /// The switch of the last run's path over the build stage: flips it and stores it.
    void toggleLastRunPath();

private:
    void showLastRunPathSetting();
};

}  // namespace gr
