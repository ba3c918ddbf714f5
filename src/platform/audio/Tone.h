#pragma once
// One synthesized tone: an oscillator with pitch sweep, vibrato, arpeggio, an ADSR envelope and
// optional filters. The building block of sound layers and music instruments. Internal to the
// synth; pure computation on the caller's thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Biquad.h"
#include "platform/audio/SynthFields.h"

namespace gr::synth {

enum class Wave { Square, Triangle, Saw, Sine, Noise };

struct Envelope {
    float attack = 0.002f;  ///< seconds to full level
    float decay = 0.0f;     ///< seconds from full to sustain level
    float sustain = 1.0f;   ///< level held until the gate closes, 0..1
    float release = 0.02f;  ///< seconds from the gate's end to silence
};

struct Tone {
    Wave wave = Wave::Square;
    float duty = 0.5f;       ///< square: fraction of the cycle that is high
    float volume = 1.0f;
    Envelope env;
    float freq = 0.0f;       ///< Hz; for noise the sample-and-hold rate (0: new value every sample)
    float freqEnd = 0.0f;    ///< sweep target in Hz, 0 for none
    float sweepTime = 0.0f;  ///< seconds the sweep takes, 0 for the gate's length
    bool sweepLinear = false;
    float vibratoRate = 0.0f, vibratoDepth = 0.0f, vibratoDelay = 0.0f;  ///< Hz, semitones, s
    std::vector<float> arpeggio;  ///< semitone offsets cycled at arpeggioRate steps per second
    float arpeggioRate = 0.0f;
    float lowpass = 0.0f, lowpassEnd = 0.0f;  ///< Hz, 0 for none; glides over the gate
    float highpass = 0.0f;                    ///< Hz, 0 for none
    std::uint32_t seed = 1;                   ///< noise seed, so every render is the same
};

/// Frames a tone occupies when held for `gate` seconds: gate plus release.
std::size_t toneFrames(const Tone& tone, double gate);

/// Adds the tone, held for `gate` seconds and then released, into mono `out` of `len` frames from
/// frame `start`, times `gain`. With `wrap`, what runs past the end continues at the start (for
/// seamless loops); otherwise it is cut. `seedMix` varies the noise between hits.
void addTone(const Tone& tone, double gate, float gain, float* out, std::size_t len, std::size_t start, bool wrap,
             std::uint32_t seedMix);

/// addTone a run of frames at a time, so a long tone can be spread over slices of work; the
/// samples are those addTone adds. Keeps its own copy of the tone; `out` must outlive it.
class ToneWriter {
public:
    ToneWriter(const Tone& tone, double gate, float gain, float* out, std::size_t len, std::size_t start, bool wrap,
               std::uint32_t seedMix);
    /// Adds up to `frames` more frames of the tone; true once all of it is in.
    bool run(std::size_t frames);

private:
    Tone tone_;
    double gate_;
    float gain_;
    float* out_;
    std::size_t len_, start_;
    bool wrap_;
    std::size_t n_;  // frames of the tone, release included
    double sweepT_;
    bool sweep_, useLp_, useHp_;
    float hpA_;
    double dcOffset_;
    // Where the oscillator, the noise and the filters stand.
    std::size_t i_ = 0;
    std::uint32_t noise_;
    float held_ = 0.0f;
    double phase_ = 0.0;
    LowPassBiquad lp_;
    float hpX_ = 0.0f, hpY_ = 0.0f;
};

/// Frequency in Hz of a note name such as "A4", "C#5", "Eb3" (octaves 0..9); false if malformed.
bool noteFrequency(const std::string& name, float& hz);

/// Reads the tone fields shared by sound layers and music instruments from `f` into `tone`:
/// wave, duty, volume, attack, decay, sustain, release, vibrato*, arpeggio*, lowpass*, highpass,
/// seed; and, when `pitched`, freq or note, freqEnd or noteEnd, sweepTime, sweepCurve.
/// `requirePitch` makes a pitch mandatory for every wave but noise.
bool readTone(Fields& f, Tone& tone, bool pitched, bool requirePitch);

}  // namespace gr::synth
