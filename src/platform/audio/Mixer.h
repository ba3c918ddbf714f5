#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Biquad.h"

namespace gr {

/// The mixer's groups. Every voice feeds one of them; "Sounds" and "Music" feed "Master".
enum class MixerGroup : std::uint8_t { Master, Sounds, Music };

/// Reads a group name ("Master", "Sounds", "Music", exact case); false for anything else.
bool parseMixerGroup(std::string_view name, MixerGroup& out);
/// The name of a group, as parseMixerGroup reads it.
const char* mixerGroupName(MixerGroup group);

/// Handle of one playing voice; 0 never names a voice.
using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

/// How a voice starts. Chosen by the caller of Mixer::play.
struct PlayParams {
    float volume = 1.0f;                     ///< linear 0..1 (clamped; NaN is 0)
    bool loop = false;                       ///< loop the clip until stopped
    MixerGroup group = MixerGroup::Sounds;   ///< where the voice's output goes
    float pan = 0.0f;                        ///< -1 (left) .. 1 (right)
    bool lowPass = false;                    ///< start with the low-pass filter on
    float lowPassCutoff = LowPassBiquad::kMaxCutoff;  ///< its cutoff in Hz (clamped)
};

/// 48 kHz stereo float mixer of clip voices with groups and the exposed decibel parameters
/// "SoundsVolume" and "MusicVolume".
///
/// Threads: play/stop/set*/get*/isPlaying belong to the game thread (they are also safe from
/// several threads); render belongs to the audio callback. The two sides meet only in a short
/// mutex-held hand-off of a command list and a list of finished voices, so render never waits
/// on game work and never sees game objects. Owned by the engine's audio service; outlives the
/// audio device that pulls from it.
class Mixer {
public:
    /// Most voices that sound at once; a play beyond that is dropped (reported as not playing).
    static constexpr int kMaxVoices = 64;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    /// Starts a voice of `clip` (mono or stereo, kSampleRate). Returns its id, or kNoVoice for
    /// an empty pointer. Game thread.
    VoiceId play(std::shared_ptr<const AudioClip> clip, const PlayParams& params = {});
    /// True from play until a one-shot voice has run out, or until stop. Game thread.
    bool isPlaying(VoiceId id);
    /// Stops a voice (with a few milliseconds of fade so it does not click). Game thread.
    void stop(VoiceId id);
    /// Stops every voice. Game thread.
    void stopAll();
    /// Sets a voice's linear volume 0..1 (clamped; NaN is 0), glided over a few ms. Game thread.
    void setVolume(VoiceId id, float volume);
    /// Turns a voice's low-pass filter on or off and sets its cutoff in Hz (clamped to
    /// LowPassBiquad's range). Game thread.
    void setLowPass(VoiceId id, bool enabled, float cutoffHz);

    /// Sets an exposed parameter ("SoundsVolume" or "MusicVolume") in decibels. Minus infinity,
    /// NaN and anything at or below -80 dB silence the group; above +20 dB is clamped.
    /// Returns false (and changes nothing) for an unknown name. Game thread.
    bool setFloat(const std::string& param, float dB);
    /// Reads an exposed parameter back in decibels (NaN reads as minus infinity, clamped values
    /// as clamped). False for an unknown name. Game thread.
    bool getFloat(const std::string& param, float& out) const;

    /// Mixes `frames` frames of interleaved stereo into `interleavedStereo` (overwriting it).
    /// Audio callback thread, or the caller's thread when rendering offline. Never yields NaN
    /// and keeps every sample within -1..1.
    void render(float* interleavedStereo, int frames);
    /// Moves the voices on by `frames` frames as render would, without computing a sample: for a
    /// run that nobody hears (headless without capture). Voices end in the same chunk as there.
    /// Same thread rules as render.
    void advance(int frames);

private:
    struct Command;
    struct Voice;
    struct Finished;
    struct Smooth;

    void push(Command&& c);      // game side, mutex held
    void collectFinished();      // game side, mutex held
    void apply(Command& c);      // audio side
    void takeCommands();                    // audio side
    void handBackRetired();                 // audio side
    void mixChunk(float* out, int frames);  // audio side
    void skipChunk(int frames);             // audio side
    void retire(Voice& v);       // audio side

    // Shared between the two threads, guarded by mutex_.
    mutable std::mutex mutex_;
    std::vector<Command> pending_;
    // Raised with pending_ filled, lowered with it taken (both under mutex_): the audio side skips
    // the lock on the many chunks no command reaches.
    std::atomic<bool> commandsWaiting_{false};
    std::vector<Finished> finished_;

    // Game side, guarded by mutex_ as well.
    VoiceId nextId_ = 1;
    std::unordered_set<VoiceId> live_;
    float soundsDb_ = 0.0f;
    float musicDb_ = 0.0f;

    // Audio side only.
    std::vector<Command> work_;
    std::vector<Finished> retired_;
    std::unique_ptr<Voice[]> voices_;
    int busyVoices_ = 0;                   // voices with an id: skipping stops after the last
    std::unique_ptr<Smooth[]> groupGain_;  // indexed by MixerGroup
    std::vector<float> scratch_;           // per-chunk group gains
};

}  // namespace gr
