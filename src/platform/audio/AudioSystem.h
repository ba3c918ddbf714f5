#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/core/System.h"

namespace gr {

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

    /// Without a device: renders this frame's share of audio (unscaled frame time).
    void onFrameEnd(Engine& engine) override;

private:
    Mixer mixer_;  // declared before the device: the device's callback must stop first
    ClipLibrary clips_;
    AudioDevice device_;
};

/// The game's audio mixer, for behaviours: mixer().setFloat("SoundsVolume", dB).
/// Needs a running Engine; game thread.
Mixer& mixer();

}  // namespace gr
