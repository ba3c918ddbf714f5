#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"

namespace gr {

/// A clip chosen by name in scene data ("clip": "coin"); the clip is synthesized (once, then
/// cached) when the field is read, so a bad name fails the scene load.
struct SoundRef {
    std::string name;
    std::shared_ptr<const AudioClip> clip;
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
    /// a clip or while the source is not active and enabled.
    void play();
    /// Stops the clip (a few ms fade). Nothing happens if it is not playing.
    void stop();
    /// True while the clip sounds: from play until a one-shot ends or stop.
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

private:
    float volume_ = 1.0f;
    VoiceId voice_ = kNoVoice;
};

}  // namespace gr
