#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"

namespace gr {

/// A clip chosen by name in scene data ("clip": "coin"). Its definition is checked when the field
/// is read, so a bad name or field fails the scene load; the samples are rendered on the clip
/// library's worker meanwhile and taken when the clip first plays.
struct SoundRef {
    std::string name;
    std::shared_ptr<const AudioClip> clip;  ///< null until rendered and taken
};

/// Plays one clip on a scene object, one voice at a time, into the "Sounds" or "Music" group.
/// Scene fields: `clip`, `volume`, `loop`, `playOnAwake`, `output`. A LowPassFilter on the same
/// object filters it. Owned by its SceneObject; game thread only.
/// Like a sound card's channel, it stops when the source is disabled, its object is deactivated
/// or destroyed; an object kept across scenes keeps playing.
class AudioSource : public Component {
public:
    SoundRef clip;                           ///< what plays; empty plays nothing
    bool loop = false;                       ///< loop until stopped (read when play starts)
    bool playOnAwake = false;                ///< play whenever the source becomes active and enabled
    MixerGroup output = MixerGroup::Sounds;  ///< "Sounds" or "Music" (read when play starts)

    /// Starts the clip from its beginning, restarting it if it is playing. Does nothing without
    /// a clip or while the source is not active and enabled. A one-shot whose samples are still
    /// being rendered is waited for; a loop (music) starts on the first frame its samples are
    /// there, and counts as playing until then.
    void play();
    /// Stops the clip (a few ms fade). Nothing happens if it is not playing.
    void stop();
    /// True while the clip sounds: from play until a one-shot ends or stop (a loop still waiting
    /// for its samples included).
    bool isPlaying() const;
    /// Linear volume 0..1.
    float volume() const { return volume_; }
    /// Sets the volume, clamped to 0..1 (NaN is 0); a playing clip follows at once.
    void setVolume(const float& v);
    /// Picks a clip by name (as the `clip` field does). False, with an error line, if it cannot be had.
    bool setClip(const std::string& name);

    void onEnabled() override;
    void onDisabled() override;

    /// For LowPassFilter: the filter on this object was switched or retuned.
    void applyFilter(bool enabled, float cutoffHz);
    /// For AudioSystem, each frame: starts a loop whose samples have arrived. False once the
    /// source no longer waits (started, stopped or switched off).
    bool startIfRendered();

private:
    void startVoice(const std::shared_ptr<const AudioClip>& samples);

    float volume_ = 1.0f;
    VoiceId voice_ = kNoVoice;
    bool waiting_ = false;  // play() was called for a loop that is still being rendered
};

/// Plays a sound that scene data may leave empty; an empty or stale reference does nothing.
/// Game thread.
inline void playIfSet(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}

}  // namespace gr
