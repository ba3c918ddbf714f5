/*
 * Moves the stored volumes onto the sliders at the start, and turns each slider change into a
 * mixer level and a stored value. Loading and dragging share one path: onStart only sets the
 * sliders, and their change handlers reach the mixer. The last-run-path switch lives in the store
 * alone, and its text is drawn again from there after each flip.
 */
#include "flow/SettingsScript.h"

#include "flow/MainMenu.h"
#include "progress/PrefKeys.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace gr {

GR_REGISTER(SettingsScript) {
    t.field("audioMixer", &SettingsScript::audioMixer);
    t.field("soundsVolumeSlider", &SettingsScript::soundsVolumeSlider);
    t.field("musicVolumeSlider", &SettingsScript::musicVolumeSlider);
    t.op("setVolume", &SettingsScript::setVolume);
    t.op("setMusicVolume", &SettingsScript::setMusicVolume);
    t.field("lastRunPathText", &SettingsScript::lastRunPathText);
    t.op("ToggleLastRunPath", &SettingsScript::toggleLastRunPath);
}

void SettingsScript::onStart() {
    // The marker stays 0 until the defaults are written, so later starts leave the player's
    // volumes alone. This must come before the sliders read the two keys below.
    if (prefs().getInt(prefkeys::kFirstEnter) == 0) {
        prefs().setFloat(prefkeys::kSoundsVolumeSave, 1.0f);
        prefs().setFloat(prefkeys::kMusicVolumeSave, 1.0f);
        prefs().setInt(prefkeys::kFirstEnter, 1);
    }
    // Setting a slider calls its change handler when the value moves, as a drag would.
    if (Slider* s = soundsVolumeSlider.get()) s->setValue(prefs().getFloat(prefkeys::kSoundsVolumeSave));
    if (Slider* s = musicVolumeSlider.get()) s->setValue(prefs().getFloat(prefkeys::kMusicVolumeSave));
    showLastRunPathSetting();
}

void SettingsScript::setVolume(float volume) {
    // The mixer gets decibels but the store keeps the linear value, because onStart hands the
    // stored number straight back to the slider.
    audioMixer.setFloat("SoundsVolume", volumeToDecibels(volume));
    prefs().setFloat(prefkeys::kSoundsVolumeSave, volume);
}

void SettingsScript::setMusicVolume(float musVolume) {
    audioMixer.setFloat("MusicVolume", volumeToDecibels(musVolume));
    prefs().setFloat(prefkeys::kMusicVolumeSave, musVolume);
}

void SettingsScript::toggleLastRunPath() {
    // The key means "hide", so 0 is the path being on: a flip from 0 stores 1 and the text reads
    // "Off".
    prefs().setInt(prefkeys::kHideLastRunPath, prefs().getInt(prefkeys::kHideLastRunPath) == 0 ? 1 : 0);
    showLastRunPathSetting();
}

void SettingsScript::showLastRunPathSetting() {
    if (Text* t = lastRunPathText.get()) t->setText(prefs().getInt(prefkeys::kHideLastRunPath) == 0 ? "On" : "Off");
}

}  // namespace gr
