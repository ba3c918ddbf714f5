#pragma once

#include <chrono>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Object.h"
#include "platform/core/System.h"

namespace gr {

class AudioSource;

/// The engine's audio: the one Mixer, the clip cache over the data folder, and the output
/// device. Created on first use through Engine::system<AudioSystem>() and lives as long as the
/// Engine. A windowed run opens the sound card (or runs silent after one log line); a headless
/// run never opens one and advances the mixer by each frame's time instead, so the same
/// replay hears the same thing. Game thread.
class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    Mixer& mixer() { return mixer_; }
    ClipLibrary& clips() { return clips_; }
    AudioDevice& device() { return device_; }

    /// Checks a clip a scene names (ClipLibrary::request) and, when anything hears the mixer, has
    /// the library's worker render it meanwhile. A run nobody hears renders nothing at all: it
    /// needs only the clip's length, which the check gives. False with `error` set when the clip
    /// cannot be had.
    bool request(const std::string& name, std::string& error);
    /// Starts the loops whose samples arrived this frame; then, without a device, renders this
    /// frame's share of audio (unscaled frame time).
    void onFrameEnd(Engine& engine) override;
    /// For AudioSource: this source waits for its loop to be rendered, to start it then.
    void waitForClip(AudioSource& source);
    /// Whether a loop may start a little after its play() while its samples are rendered. Not
    /// while the mixer's output is captured: every run of a replay must then capture the same
    /// samples, whatever the worker's speed.
    bool loopsMayStartLate() const { return !device_.capturing(); }
    /// Whether anything hears the mixer: an open sound card or a capture. When nothing does, a
    /// one-shot still being rendered plays a silent stand-in of its length instead of being
    /// rendered in the middle of the frame.
    bool heard() const { return device_.isOpen() || device_.capturing(); }

private:
    std::vector<Ref<AudioSource>> waiting_;
    bool waitingRendered_ = true;  // every waiting loop's clip has been handed to the worker
    // The waiting loops were last looked over when the library had rendered this many clips, and
    // none has joined since: until a clip is rendered, none of them can start.
    uint64_t waitingCheckedAt_ = 0;
    bool waitingChanged_ = false;
    std::chrono::steady_clock::time_point lastClipSlice_;  // without worker threads: the last slice of rendering
    Mixer mixer_;  // declared before the device: the device's callback must stop first
    ClipLibrary clips_;
    AudioDevice device_;
};

/// The game's audio mixer, for behaviours: mixer().setFloat("SoundsVolume", dB).
/// Needs a running Engine; game thread.
Mixer& mixer();

}  // namespace gr
