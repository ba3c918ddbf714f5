/*
 * Checks the step from a JSON definition to finished samples. Short inline definitions go through
 * synthesize(), and the clips are measured for length, level and pitch, or the error text is
 * compared when the definition is bad. One test works below that level and compares a tone written
 * in pieces with the same tone written whole. The last one renders the game's own data folder
 * through synthesizeFile() and holds the clips to limits on level and length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/Synth.h"
#include "platform/audio/Tone.h"
#include "platform/audio/Wav.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

// Looks at the samples of all channels alike; a clip without samples gives 0.
float clipPeak(const AudioClip& c) {
    float p = 0.0f;
    for (float s : c.samples) p = std::max(p, std::fabs(s));
    return p;
}

// Works on the mean square, so the factor is 10, which equals 20 times the logarithm of the rms. A
// full-scale sine gives about -3 dB, and silence minus infinity. The clip must not be empty.
double clipRmsDb(const AudioClip& c) {
    double sum = 0.0;
    for (float s : c.samples) sum += double(s) * s;
    return 10.0 * std::log10(sum / double(c.samples.size()));
}

// Strength of one frequency in a mono clip (single-bin DFT), relative to full-scale sine.
double toneLevel(const AudioClip& c, double hz) {
    // Turning the signal backwards at hz makes a tone of that frequency add up steadily while
    // others mostly cancel. A sine of amplitude A sums to A/2 per sample, hence the factor 2 in
    // the result. The index is used as time, which is why the clip has to be mono.
    std::complex<double> acc;
    for (std::size_t i = 0; i < c.samples.size(); ++i)
        acc += double(c.samples[i]) * std::polar(1.0, -2.0 * M_PI * hz * double(i) / kSampleRate);
    return 2.0 * std::abs(acc) / double(c.samples.size());
}

TEST(SynthSound, RendersPitchLengthAndLevelAsWritten) {
    std::string error;
    // Attack and release are zero so that the tone keeps one amplitude throughout. An envelope
    // would shorten the full-level part and lower the measured tone strength.
    const auto clip = synthesize(ClipKind::Sound, R"({ "peak": -6, "layers": [
        { "wave": "sine", "note": "A4", "duration": 0.5, "attack": 0.0, "release": 0.0 } ] })",
                                 "a4.json", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels, 1);
    // Half a second at 48000 Hz is 24000 frames.
    EXPECT_EQ(clip->frames(), std::size_t(kSampleRate / 2));
    EXPECT_NEAR(clipPeak(*clip), std::pow(10.0, -6.0 / 20.0), 1e-3);
    // The peak is 0.501 and 220 whole cycles fit into the clip, so a pure A4 measures close to 0.5
    // here.
    EXPECT_GT(toneLevel(*clip, 440.0), 0.45);
    EXPECT_LT(toneLevel(*clip, 466.16), 0.05);  // the next semitone up is absent
}

TEST(SynthSound, NoiseIsTheSameOnEveryRenderAndChangesWithItsSeed) {
    auto render = [](int seed) {
        std::string error;
        auto clip = synthesize(ClipKind::Sound,
                               R"({ "layers": [ { "wave": "noise", "duration": 0.1, "seed": )" + std::to_string(seed) +
                                   " } ] }",
                               "noise.json", error);
        EXPECT_TRUE(clip) << error;
        // A failed render gives an empty list, which would compare equal to another one; the
        // expectation above is what reports that failure.
        return clip ? clip->samples : std::vector<float>{};
    };
    EXPECT_EQ(render(7), render(7));
    EXPECT_NE(render(7), render(8));
}

// A tone written a run at a time (as a browser spreads its sounds over frames) carries its
// oscillator, noise and filters across the runs: the samples are those of writing it whole.
TEST(SynthTone, WrittenInRunsItIsTheSameAsWrittenWhole) {
    // Turns on the features that change along the tone: pitch sweep, vibrato, arpeggio and a
    // moving filter. Each would show a jump at a run boundary if its progress were not carried
    // over.
    synth::Tone swept;
    swept.wave = synth::Wave::Saw;
    swept.freq = 220.0f;
    swept.freqEnd = 880.0f;
    swept.vibratoRate = 6.0f;
    swept.vibratoDepth = 0.5f;
    swept.arpeggio = {0.0f, 4.0f, 7.0f};
    swept.arpeggioRate = 12.0f;
    swept.lowpass = 3000.0f;
    swept.lowpassEnd = 300.0f;
    swept.highpass = 80.0f;
    // Noise depends on the values drawn before, so a restart at a run boundary would change all
    // samples after it.
    synth::Tone noise;
    noise.wave = synth::Wave::Noise;
    noise.freq = 900.0f;
    noise.lowpass = 2000.0f;
    for (const synth::Tone& tone : {swept, noise})
        for (bool wrap : {false, true}) {
            // 0.12 s is 5760 frames, so from frame 6000 the tone reaches beyond the buffer's 9000.
            const std::size_t len = 9000, start = 6000;  // runs past the end: cut, or wrapped round
            std::vector<float> whole(len, 0.0f);
            // The reference: the same tone, gain, position and seed written by one call.
            synth::addTone(tone, 0.12, 0.8f, whole.data(), len, start, wrap, 3);
            // Runs of 1 put a boundary after every sample, runs of 7 put them at odd places, and
            // 4096 needs just a few calls.
            for (std::size_t run : {std::size_t(1), std::size_t(7), std::size_t(4096)}) {
                SCOPED_TRACE("run " + std::to_string(run) + (wrap ? ", wrapped" : ", cut"));
                std::vector<float> inRuns(len, 0.0f);
                synth::ToneWriter writer(tone, 0.12, 0.8f, inRuns.data(), len, start, wrap, 3);
                // run() returns true once the tone is complete. The limit on calls turns a writer
                // that never finishes into a failure instead of a hang.
                std::size_t calls = 0;
                while (!writer.run(run)) ASSERT_LT(++calls, 100000u);
                // Compared exactly, without a tolerance: splitting the work must not change a
                // single sample.
                EXPECT_EQ(inRuns, whole);
            }
        }
}

TEST(SynthMusic, LoopLengthFollowsTempoAndTheSeamHasNoGap) {
    std::string error;
    // 120 bpm, 4 steps a beat: 16 steps = 2 s. The last note rings past the end and must
    // continue at the start of the loop.
    const auto clip = synthesize(ClipKind::Music, R"({ "tempo": 120,
        "instruments": { "pad": { "wave": "triangle", "release": 0.2, "gate": 1.0 } },
        "patterns": { "p": ". . . . . . . . . . . . . . . C4" },
        "tracks": [ { "instrument": "pad", "sequence": ["p"] } ] })",
                                 "loop.json", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels, 2);
    // A step lasts 60 / 120 / 4 = 0.125 s, and 16 of them make 2 s. The ringing note must not
    // lengthen the clip, or the loop would fall out of time.
    EXPECT_EQ(clip->frames(), std::size_t(2 * kSampleRate));
    float startLevel = 0.0f;
    // Looks at the first 50 ms, 2400 frames of two samples. The pattern is silent there, so any
    // sound comes from the last note's release wrapped round to the start.
    for (std::size_t i = 0; i < 2 * std::size_t(kSampleRate / 20); ++i) startLevel = std::max(startLevel, std::fabs(clip->samples[i]));
    EXPECT_GT(startLevel, 0.05f);
}

TEST(SynthErrors, BadDefinitionsNameTheFileAndTheField) {
    struct Case {
        ClipKind kind;
        const char* json;
        const char* expected;  // the whole message must contain this
    };
    // The cases run from single fields to whole songs: misspelt, missing or out-of-range fields,
    // text that is no valid JSON, numbers too large for a double such as 1e309, names that refer
    // to nothing, and tracks whose lengths do not fit together. Steps are counted from 1 in the
    // messages and list entries from 0, so "C4 - X9 ." fails at step 3 while the first track is
    // tracks[0].
    const Case cases[] = {
        {ClipKind::Sound, R"({ "layers": [ { "wave": "sqare", "freq": 440, "duration": 0.1 } ] })",
         "bad.json: layers[0].wave: unknown wave \"sqare\""},
        {ClipKind::Sound, R"({ "layers": [ { "wave": "sine", "freq": 440 } ] })", "bad.json: layers[0].duration: missing"},
        {ClipKind::Sound, R"({ "layers": [ { "wave": "sine", "duration": 0.1 } ] })", "bad.json: layers[0].freq: missing"},
        {ClipKind::Sound, R"({ "layers": [ { "wave": "sine", "note": "H4", "duration": 0.1 } ] })",
         "bad.json: layers[0].note: \"H4\" is not a note name"},
        {ClipKind::Sound, R"({ "layers": [ { "wave": "sine", "freq": 440, "duration": 0.1, "atack": 0.1 } ] })",
         "bad.json: layers[0].atack: unknown field"},
        {ClipKind::Sound, R"({ "layers": [ { "wave": "sine", "freq": -3, "duration": 0.1 } ] })",
         "bad.json: layers[0].freq: value -3 is outside"},
        {ClipKind::Sound, R"({ "layers": [] })", "bad.json: layers: expected a non-empty list"},
        {ClipKind::Sound, R"({ "layers": [ { "wave": "sine", "freq": 440, "duration": 500 } ] })",
         "bad.json: layers[0].duration: value 500 is outside"},
        {ClipKind::Sound, R"({ "layers": [ )", "bad.json: not valid JSON"},
        {ClipKind::Sound, R"([1, 2])", "bad.json: (top level): expected an object"},
        {ClipKind::Sound, R"({ "layers": [ { "wave": "sine", "freq": 1e309, "duration": 0.1 } ] })",
         "bad.json: not valid JSON"},
        {ClipKind::Music, R"({ "tempo": -1e400, "instruments": {}, "patterns": {}, "tracks": [] })",
         "bad.json: not valid JSON"},
        {ClipKind::Music, R"({ "tempo": 120, "instruments": { "a": { "wave": "sine" } },
            "patterns": { "p": "C4 - X9 ." }, "tracks": [ { "instrument": "a", "sequence": ["p"] } ] })",
         "bad.json: patterns.p: step 3 \"X9\" is not a note"},
        {ClipKind::Music, R"({ "tempo": 120, "instruments": { "a": { "wave": "sine" } },
            "patterns": { "p": "C4" }, "tracks": [ { "instrument": "b", "sequence": ["p"] } ] })",
         "bad.json: tracks[0].instrument: no instrument named \"b\""},
        {ClipKind::Music, R"({ "tempo": 120, "instruments": { "a": { "wave": "sine" } },
            "patterns": { "p": "C4" }, "tracks": [ { "instrument": "a", "sequence": ["q"] } ] })",
         "bad.json: tracks[0].sequence[0]: no pattern named \"q\""},
        {ClipKind::Music, R"({ "tempo": 120, "instruments": { "d": { "kit": { "k": { "wave": "noise" } } } },
            "patterns": { "p": "k . x ." }, "tracks": [ { "instrument": "d", "sequence": ["p"] } ] })",
         "bad.json: patterns.p: step 3 \"x\" has no piece 'x' in the kit \"d\""},
        {ClipKind::Music, R"({ "tempo": 120, "instruments": { "a": { "wave": "sine" } },
            "patterns": { "p": "C4 . .", "q": "C4 . . ." },
            "tracks": [ { "instrument": "a", "sequence": ["p"] }, { "instrument": "a", "sequence": ["q"] } ] })",
         "bad.json: tracks[0]: its 3 steps do not fit evenly into the song's 4 steps"},
        {ClipKind::Music, R"({ "instruments": {}, "patterns": {}, "tracks": [] })", "bad.json: tempo: missing"},
        {ClipKind::Music, R"({ "tempo": 40, "instruments": { "a": { "wave": "sine" } },
            "patterns": { "p": "C4 - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -" },
            "tracks": [ { "instrument": "a", "sequence": ["p", "p", "p", "p", "p", "p"] } ] })",
         "bad.json: tracks: the loop would last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        // A bad definition gives no clip at all, not a partly rendered one.
        EXPECT_FALSE(synthesize(c.kind, c.json, "bad.json", error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Holds for the JSON parser's failures too, so that a message fits on one log line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
    std::string error;
    EXPECT_FALSE(synthesizeFile(ClipKind::Sound, "no/such/sound.json", error));
    // The whole message is compared here: the path as it was passed in, then the reason.
    EXPECT_EQ(error, "no/such/sound.json: cannot be read");
}

// Every shipped definition renders, within full scale. Music loops also keep to their length
// and loudness targets. Set GRIDRUN_AUDIO_WAV_DIR to also write each clip as WAV for listening.
TEST(SynthContent, EveryShippedSoundAndMusicRenders) {
    // Null when the variable is not set, and then no files are written.
    const char* wavDir = std::getenv("GRIDRUN_AUDIO_WAV_DIR");
    // Index 0 counts sounds and index 1 music.
    int count[2] = {0, 0};
    for (ClipKind kind : {ClipKind::Sound, ClipKind::Music}) {
        const fs::path dir = fs::path(GRIDRUN_DATA_DIR) / (kind == ClipKind::Sound ? "sounds" : "music");
        for (const auto& entry : fs::directory_iterator(dir)) {
            // Other files may lie in the data folders and are passed over.
            if (entry.path().extension() != ".json") continue;
            SCOPED_TRACE(entry.path().filename().string());
            std::string error;
            const auto clip = synthesizeFile(kind, entry.path().string(), error);
            // Fatal, because the clip is dereferenced from here on. The trace above names the file
            // that failed.
            ASSERT_TRUE(clip) << error;
            ++count[kind == ClipKind::Music];
            const float peak = clipPeak(*clip);
            // A lower bound as well, so a definition that renders to near silence fails.
            EXPECT_GT(peak, 0.1f);
            EXPECT_LE(peak, 0.9f);  // at most about -1 dBFS: room for the mix
            if (kind == ClipKind::Music) {
                EXPECT_EQ(clip->channels, 2);
                EXPECT_GE(clip->seconds(), 15.0);
                EXPECT_LE(clip->seconds(), 30.0);
                // The loops keep within 7 dB of each other in rms level, so no music stands out as
                // much louder or quieter than the rest.
                EXPECT_GE(clipRmsDb(*clip), -21.0);
                EXPECT_LE(clipRmsDb(*clip), -14.0);
            } else {
                // Sounds are held to a maximum length but to no loudness range.
                EXPECT_LE(clip->seconds(), 3.0);
            }
            if (wavDir) {
                const std::string out = (fs::path(wavDir) / entry.path().stem()).string() + ".wav";
                EXPECT_TRUE(writeWav(out, *clip, error)) << error;
            }
        }
    }
    // Minimum counts, so that a wrong or empty data folder cannot pass by having nothing to check.
    EXPECT_GE(count[0], 15);
    EXPECT_GE(count[1], 3);
}

}  // namespace
}  // namespace gr
