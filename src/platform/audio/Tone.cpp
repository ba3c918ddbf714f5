/*
 * Reads a tone's definition from JSON and renders tones by adding them into a float buffer. For
 * each sample ToneWriter works out the pitch, advances a phase between 0 and 1, shapes the wave
 * from it, filters the result and applies the envelope and volume. Everything that carries over
 * from sample to sample is saved between run() calls, so a tone written in pieces equals one
 * written at once by addTone.
 */
#include "platform/audio/Tone.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Biquad.h"

namespace gr::synth {

namespace {

constexpr double kSr = kSampleRate;

// Band-limiting correction at a waveform step (polynomial BLEP), keeps high notes from
// sounding harsh through aliasing.
float blep(double t, double dt) {
    // t is the phase and dt its advance per sample; only the sample on either side of the step is
    // corrected. With dt = 0.1, phase 0.05 gives -0.25 and phase 0.95 gives 0.25. With dt = 0
    // neither branch is taken, so nothing divides by zero.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// The state must not be zero: shifts and xors would then return zero for ever.
std::uint32_t xorshift(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// The release falls from the level reached at the gate, not from sustain. With attack and decay
// 0.1, sustain 0.5 and gate 0.15, the level at the gate is 0.75; halfway through the release it is
// 0.375. Zero attack, decay or release is skipped by the comparisons before it could be a divisor.
float envelopeAt(const Envelope& e, double t, double gate) {
    auto held = [&e](double u) -> double {
        if (u < e.attack) return u / e.attack;
        u -= e.attack;
        if (u < e.decay) return 1.0 - (1.0 - e.sustain) * (u / e.decay);
        return e.sustain;
    };
    if (t < gate) return static_cast<float>(held(t));
    const double r = t - gate;
    if (r >= e.release) return 0.0f;
    return static_cast<float>(held(gate) * (1.0 - r / e.release));
}

}  // namespace

// Rounds up so that the end of the release is not cut off; a negative gate counts as zero.
std::size_t toneFrames(const Tone& tone, double gate) {
    return static_cast<std::size_t>(std::ceil((std::max(0.0, gate) + tone.env.release) * kSr));
}

// An empty buffer gives n_ = 0, so run() never takes a remainder by zero. Without a sweepTime the
// sweep lasts as long as the gate, with 1 ms as the least divisor. dcOffset_ is the mean of a
// square wave: duty 0.25 is high a quarter of the time and averages -0.5. hpA_ reads useHp_, which
// therefore has to be declared before it.
ToneWriter::ToneWriter(const Tone& tone, double gate, float gain, float* out, std::size_t len, std::size_t start,
                       bool wrap, std::uint32_t seedMix)
    : tone_(tone), gate_(gate), gain_(gain), out_(out), len_(len), start_(start), wrap_(wrap),
      n_(len == 0 ? 0 : toneFrames(tone, gate)),
      sweepT_(tone.sweepTime > 0.0f ? tone.sweepTime : std::max(gate, 1e-3)),
      sweep_(tone.freqEnd > 0.0f && tone.freq > 0.0f),
      useLp_(tone.lowpass > 0.0f),
      useHp_(tone.highpass > 0.0f),
      hpA_(useHp_ ? static_cast<float>(1.0 / (1.0 + 2.0 * M_PI * tone.highpass / kSr)) : 0.0f),
      dcOffset_(tone.wave == Wave::Square ? 2.0 * tone.duty - 1.0 : 0.0) {
    // The same seed and seedMix always give the same noise; a caller can change seedMix to vary it
    // between notes of one tone.
    noise_ = (tone.seed * 2654435761u) ^ (seedMix * 40503u + 0x9e3779b9u);
    if (noise_ == 0) noise_ = 0x1234567u;
    if (useLp_) lp_.setCutoff(tone.lowpass, kSampleRate);
}

bool ToneWriter::run(std::size_t frames) {
    // Worked on locals: `out` is floats too, so the members could not stay in registers.
    const Tone& tone = tone_;
    // A tone of 10000 frames run 4096 at a time stops at 4096, 8192 and 10000, and the third call
    // returns true.
    const std::size_t end = std::min(n_, i_ + frames);
    std::size_t i = i_;
    std::uint32_t noise = noise_;
    float held = held_, hpX = hpX_, hpY = hpY_;
    double phase = phase_;
    LowPassBiquad lp = lp_;
    for (; i < end; ++i) {
        std::size_t at = start_ + i;
        if (at >= len_) {
            if (!wrap_) {
                i = n_;  // the rest falls past the end
                break;
            }
            // In a loop, a tail running past the end is added at the beginning, which keeps the
            // seam continuous.
            at %= len_;
        }
        // Time comes from the frame index rather than a running sum, so it does not depend on how
        // the work is sliced.
        const double t = i / kSr;
        double f = tone.freq;
        if (sweep_) {
            // u stops at 1, so the pitch stays at freqEnd once the sweep is over. Halfway from 400
            // to 100 Hz the exponential curve is at 200 Hz, the linear one at 250 Hz.
            const double u = std::min(t / sweepT_, 1.0);
            f = tone.sweepLinear ? tone.freq + (tone.freqEnd - tone.freq) * u
                                 : tone.freq * std::pow(tone.freqEnd / tone.freq, u);
        }
        double semis = 0.0;
        // Steps through the offsets and starts over at the end: at rate 30 with offsets 0, 4, 7, t
        // = 0.05 gives step 1, four semitones up.
        if (!tone.arpeggio.empty() && tone.arpeggioRate > 0.0f)
            semis += tone.arpeggio[static_cast<std::size_t>(t * tone.arpeggioRate) % tone.arpeggio.size()];
        // The sine starts from zero when the delay ends, so the vibrato sets in without a pitch
        // jump.
        if (tone.vibratoDepth > 0.0f && t >= tone.vibratoDelay)
            semis += tone.vibratoDepth * std::sin(2.0 * M_PI * tone.vibratoRate * (t - tone.vibratoDelay));
        if (semis != 0.0) f *= std::exp2(semis / 12.0);

        // The cap also keeps the two correction ranges in blep() from overlapping.
        const double dt = std::min(f / kSr, 0.5);
        float s = 0.0f;
        switch (tone.wave) {
            case Wave::Sine: s = static_cast<float>(std::sin(2.0 * M_PI * phase)); break;
            case Wave::Triangle: s = static_cast<float>(1.0 - 4.0 * std::fabs(phase - 0.5)); break;
            // The saw drops from 1 to -1 at the wrap; subtracting the correction pulls the samples
            // next to it towards 0.
            case Wave::Saw: s = static_cast<float>(2.0 * phase - 1.0) - blep(phase, dt); break;
            case Wave::Square: {
                // phase < 1 and duty > 0, so one subtraction wraps it (as floor would).
                double p2 = phase + 1.0 - tone.duty;
                if (p2 >= 1.0) p2 -= 1.0;
                s = static_cast<float>((phase < tone.duty ? 1.0 : -1.0) - dcOffset_) + blep(phase, dt) - blep(p2, dt);
                break;
            }
            case Wave::Noise: {
                // Sample-and-hold: a new random value every time the phase wraps (or every sample
                // without a rate), so a low rate gives a low, crunchy rumble.
                if (f <= 0.0 || phase + dt >= 1.0 || i == 0)
                    held = static_cast<float>(xorshift(noise) >> 8) / 8388608.0f - 1.0f;
                // The shift leaves 24 bits; divided by 8388608 (2^23) and lowered by 1 they span
                // -1 to just under 1.
                s = held;
                break;
            }
        }
        // dt is at most 0.5, so the phase stays below 1.5: one subtraction wraps it exactly as floor.
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;

        if (useLp_) {
            // The cutoff is updated every 16th frame to save a pow() and a filter setup per
            // sample. It glides over the gate, not the sweep time: from 8000 to 500 Hz it passes
            // 2000 Hz halfway, then stays at 500 Hz during the release.
            if (tone.lowpassEnd > 0.0f && (i & 15) == 0) {
                const double u = std::min(t / std::max(gate_, 1e-3), 1.0);
                lp.setCutoff(static_cast<float>(tone.lowpass * std::pow(tone.lowpassEnd / tone.lowpass, u)), kSampleRate);
            }
            s = lp.process(s);
        }
        if (useHp_) {
            // hpX must still hold the previous input here, so it is replaced only afterwards.
            hpY = hpA_ * (hpY + s - hpX);
            hpX = s;
            s = hpY;
        }
        // Adds to what is there, so tones overlap freely but the buffer has to be initialised
        // beforehand.
        out_[at] += s * envelopeAt(tone.env, t, gate_) * tone.volume * gain_;
    }
    // Every local copied in above the loop must be stored back, or the next run() would resume
    // from stale state and break the waveform at the slice boundary.
    i_ = i;
    noise_ = noise;
    held_ = held;
    hpX_ = hpX;
    hpY_ = hpY;
    phase_ = phase;
    lp_ = lp;
    return i_ >= n_;
}

void addTone(const Tone& tone, double gate, float gain, float* out, std::size_t len, std::size_t start, bool wrap,
             std::uint32_t seedMix) {
    // The largest size_t means "no limit". That works only from position 0; added to a later
    // position it would wrap around.
    ToneWriter(tone, gate, gain, out, len, start, wrap, seedMix).run(static_cast<std::size_t>(-1));
}

// Octaves begin at C: A4 is (4 + 1) * 12 + 9 = 69, exactly 440 Hz, and F#3 is 54, about 185 Hz.
// `hz` is written only on success.
bool noteFrequency(const std::string& name, float& hz) {
    if (name.size() < 2 || name.size() > 3) return false;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return false;
    int semis = base[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semis;
        ++i;
    } else if (name[i] == 'b') {
        --semis;
        ++i;
    }
    // The single octave digit must be the last character. For "C#" the index is already past the
    // end, and the first test stops before reading it.
    if (i != name.size() - 1 || !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    const int octave = name[i] - '0';
    const int midi = (octave + 1) * 12 + semis;
    hz = static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
    return true;
}

namespace {

bool readWave(Fields& f, Wave& wave) {
    std::string w;
    if (!f.needString("wave", w)) return false;
    if (w == "square") wave = Wave::Square;
    else if (w == "triangle") wave = Wave::Triangle;
    else if (w == "saw") wave = Wave::Saw;
    else if (w == "sine") wave = Wave::Sine;
    else if (w == "noise") wave = Wave::Noise;
    else return f.diag().fail(f.at("wave"), "unknown wave \"" + w + "\" (square, triangle, saw, sine or noise)");
    return true;
}

// A pitch given either in Hz (`hzKey`) or as a note name (`noteKey`), not both.
bool readPitch(Fields& f, const char* hzKey, const char* noteKey, float& out) {
    const bool hz = f.has(hzKey), note = f.has(noteKey);
    if (hz && note) return f.diag().fail(f.at(noteKey), std::string("give either ") + hzKey + " or " + noteKey + ", not both");
    if (hz) return f.number(hzKey, out, 1.0f, 20000.0f);
    std::string name;
    // With neither key present this succeeds and `out` keeps its value, which lets readTone detect
    // a missing pitch.
    if (!f.string(noteKey, name)) return false;
    if (note && !noteFrequency(name, out))
        return f.diag().fail(f.at(noteKey), "\"" + name + "\" is not a note name (like C4, F#3 or Bb5)");
    return true;
}

}  // namespace

// Most reader results are ignored on purpose: the first error stays in the Diag and the closing
// ok() reports it. finish() is left to the caller, which may have fields of its own in the same
// object. Without `pitched`, the pitch and sweep keys are not read, so finish() treats them as
// unknown.
bool readTone(Fields& f, Tone& tone, bool pitched, bool requirePitch) {
    if (!readWave(f, tone.wave)) return false;
    f.number("duty", tone.duty, 0.05f, 0.95f);
    f.number("volume", tone.volume, 0.0f, 4.0f);
    f.number("attack", tone.env.attack, 0.0f, 10.0f);
    f.number("decay", tone.env.decay, 0.0f, 10.0f);
    f.number("sustain", tone.env.sustain, 0.0f, 1.0f);
    f.number("release", tone.env.release, 0.0f, 10.0f);
    f.number("vibratoRate", tone.vibratoRate, 0.0f, 50.0f);
    f.number("vibratoDepth", tone.vibratoDepth, 0.0f, 12.0f);
    f.number("vibratoDelay", tone.vibratoDelay, 0.0f, 10.0f);
    f.number("arpeggioRate", tone.arpeggioRate, 0.0f, 100.0f);
    if (const nlohmann::json* arp = f.get("arpeggio")) {
        if (!arp->is_array() || arp->empty() || arp->size() > 16)
            return f.diag().fail(f.at("arpeggio"), "expected a list of 1 to 16 semitone offsets");
        for (std::size_t i = 0; i < arp->size(); ++i) {
            const auto& v = (*arp)[i];
            // The type is tested first because get<double>() throws on a non-number.
            if (!v.is_number() || std::fabs(v.get<double>()) > 48.0)
                return f.diag().fail(f.at("arpeggio") + "[" + std::to_string(i) + "]",
                                     "expected a semitone offset from -48 to 48");
            tone.arpeggio.push_back(v.get<float>());
        }
        // A list given without a rate, or with rate 0, would otherwise never play.
        if (tone.arpeggioRate <= 0.0f) tone.arpeggioRate = 30.0f;
    }
    f.number("lowpass", tone.lowpass, 20.0f, 20000.0f);
    f.number("lowpassEnd", tone.lowpassEnd, 20.0f, 20000.0f);
    if (tone.lowpassEnd > 0.0f && tone.lowpass <= 0.0f)
        return f.diag().fail(f.at("lowpassEnd"), "needs lowpass, the cutoff it glides from");
    f.number("highpass", tone.highpass, 20.0f, 20000.0f);
    long long seed = 1;
    f.integer("seed", seed, 0, 0xffffffffLL);
    tone.seed = static_cast<std::uint32_t>(seed);
    if (!pitched) return f.diag().ok();

    if (!readPitch(f, "freq", "note", tone.freq)) return false;
    if (!readPitch(f, "freqEnd", "noteEnd", tone.freqEnd)) return false;
    // Noise may go without a pitch; it then draws a new value for every sample.
    if (requirePitch && tone.wave != Wave::Noise && tone.freq <= 0.0f)
        return f.diag().fail(f.at("freq"), "missing (give freq in Hz or note, like \"C5\")");
    if (tone.freqEnd > 0.0f && tone.freq <= 0.0f)
        return f.diag().fail(f.at("freqEnd"), "a sweep needs a starting freq or note");
    // 0 makes the sweep last as long as the gate.
    f.number("sweepTime", tone.sweepTime, 0.0f, 30.0f);
    std::string curve = "exp";
    f.string("sweepCurve", curve);
    if (curve == "linear") tone.sweepLinear = true;
    else if (curve != "exp") return f.diag().fail(f.at("sweepCurve"), "expected \"exp\" or \"linear\"");
    return f.diag().ok();
}

}  // namespace gr::synth
