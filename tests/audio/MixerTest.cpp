/*
 * Exercises the mixer without a device or engine: voices are started with play(), sound is drawn
 * with render() or renderOffline(), and the stereo result is measured. Most expectations compare a
 * known sine amplitude with the measured peak or rms, skipping the first milliseconds after a
 * change because levels glide to their new value. Further tests compare advance() with render()
 * and send commands from one thread while another renders.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "Signal.h"
#include "platform/audio/Decibel.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Wav.h"

namespace gr {
namespace {

using test::peak;
using test::rms;
using test::sineClip;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MixerDecibels, ParameterLevelsScaleTheOutputAsDecibels) {
    struct Case {
        float dB;
        float ratio;  // expected output amplitude relative to 0 dB
    };
    // The ratio is 10^(dB/20): -6 gives 0.501 and -79 gives 0.000112. At -80 and below the output
    // is fully silent, and NaN counts as silence too, so a bad setting cannot reach the samples.
    const Case cases[] = {{0.0f, 1.0f}, {-6.0f, 0.501f}, {-20.0f, 0.1f}, {-79.0f, 1.12e-4f},
                          {-80.0f, 0.0f}, {-kInf, 0.0f}, {kNaN, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dB);
        // A fresh mixer for each case makes the level glide from 0 dB, not from the previous
        // case's value.
        Mixer mixer;
        ASSERT_TRUE(mixer.setFloat("SoundsVolume", c.dB));
        mixer.play(sineClip(440.0f, 0.5f, 1.0), {});
        const auto out = renderOffline(mixer, 0.3);
        // Checked apart from the peak, because peak() skips NaN samples: std::max(p, NaN) keeps p.
        EXPECT_TRUE(test::allFinite(out));
        // Skip the first 20 ms, where the parameter glides in from 0 dB.
        EXPECT_NEAR(peak(out, {0.02, 0.3}), 0.5f * c.ratio, 0.5f * c.ratio * 0.01f + 1e-6f);
    }
}

TEST(MixerDecibels, ParametersReadBackAndUnknownNamesAreRefused) {
    Mixer mixer;
    // Starts at 1 so that reading the default 0 dB proves that getFloat wrote the value.
    float v = 1.0f;
    ASSERT_TRUE(mixer.getFloat("MusicVolume", v));
    EXPECT_EQ(v, 0.0f);
    ASSERT_TRUE(mixer.setFloat("MusicVolume", -20.0f));
    ASSERT_TRUE(mixer.getFloat("MusicVolume", v));
    EXPECT_EQ(v, -20.0f);
    // NaN is stored as minus infinity, so it reads back as an ordinary silent level.
    ASSERT_TRUE(mixer.setFloat("SoundsVolume", kNaN));
    ASSERT_TRUE(mixer.getFloat("SoundsVolume", v));
    EXPECT_EQ(v, -kInf);
    EXPECT_FALSE(mixer.setFloat("MasterVolume", 0.0f));
    // Parameter names are case sensitive.
    EXPECT_FALSE(mixer.getFloat("soundsvolume", v));
    EXPECT_EQ(dbToGain(1000.0f), dbToGain(kMaxDb));
    EXPECT_EQ(gainToDb(0.0f), -kInf);
    EXPECT_NEAR(gainToDb(0.1f), -20.0f, 1e-4f);
}

TEST(MixerGroups, EachVolumeParameterSilencesOnlyItsOwnGroup) {
    struct Case {
        const char* param;
        float soundsRatio, musicRatio;
    };
    const Case cases[] = {{"MusicVolume", 1.0f, 0.0f}, {"SoundsVolume", 0.0f, 1.0f}};
    // Each parameter is tried against a voice in each group, four combinations in all: the level
    // must drop to zero for the matching group and stay at 0.5 for the other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        for (MixerGroup group : {MixerGroup::Sounds, MixerGroup::Music}) {
            Mixer mixer;
            mixer.setFloat(c.param, -kInf);
            PlayParams p;
            p.group = group;
            mixer.play(sineClip(440.0f, 0.5f, 1.0), p);
            const auto out = renderOffline(mixer, 0.2);
            const float expected = 0.5f * (group == MixerGroup::Music ? c.musicRatio : c.soundsRatio);
            EXPECT_NEAR(peak(out, {0.02, 0.2}), expected, 0.01f) << mixerGroupName(group);
        }
    }
}

TEST(MixerVoices, LoopKeepsPlayingOneShotEndsAndStopEndsAtOnce) {
    Mixer mixer;
    const auto clip = sineClip(440.0f, 0.5f, 0.1);
    PlayParams looping;
    looping.loop = true;
    const VoiceId loop = mixer.play(clip, looping);
    const VoiceId once = mixer.play(clip, {});
    EXPECT_TRUE(mixer.isPlaying(loop));
    EXPECT_TRUE(mixer.isPlaying(once));

    auto out = renderOffline(mixer, 0.5);
    EXPECT_TRUE(mixer.isPlaying(loop));
    EXPECT_FALSE(mixer.isPlaying(once));
    // The window closes before the one-shot's end at 0.1 s. Both voices started together, so their
    // sines of 0.5 add up to nearly 1.
    EXPECT_GT(peak(out, {0.05, 0.095}), 0.9f);   // both voices
    EXPECT_NEAR(peak(out, {0.4, 0.5}), 0.5f, 0.01f);  // only the loop is left

    mixer.stop(loop);
    // The voice counts as ended straight after stop(), before anything more is rendered. The
    // samples may need a moment to fade, hence the 10 ms skipped below.
    EXPECT_FALSE(mixer.isPlaying(loop));
    out = renderOffline(mixer, 0.1);
    EXPECT_EQ(peak(out, {0.01, 0.1}), 0.0f);
    // The id that stands for no voice can be queried and is never playing; playing a null clip
    // returns it.
    EXPECT_FALSE(mixer.isPlaying(kNoVoice));
    EXPECT_EQ(mixer.play(nullptr), kNoVoice);
}

// A run nobody hears moves its voices on without mixing them; voices must end in the same chunk
// and then sound from the same place, or a headless replay reads other isPlaying() values.
TEST(MixerVoices, AdvancingEndsVoicesWhereRenderingDoesAndKeepsTheirPlace) {
    // Both mixers get the same commands in the same order. The ids are kept in pairs because each
    // mixer hands out its own.
    Mixer heard, skipped;
    const auto shortClip = sineClip(440.0f, 0.5f, 0.1);      // 4800 frames
    const auto chunkClip = sineClip(660.0f, 0.5f, 512.0 / kSampleRate);  // exactly one chunk
    PlayParams looping;
    looping.loop = true;
    std::vector<std::pair<VoiceId, VoiceId>> voices;
    auto play = [&](const std::shared_ptr<const AudioClip>& c, const PlayParams& p) {
        voices.emplace_back(heard.play(c, p), skipped.play(c, p));
    };
    play(shortClip, {});
    play(chunkClip, {});
    play(shortClip, looping);
    play(shortClip, looping);  // stopped below, in the middle of a step
    std::vector<float> out(2 * 2000);
    // Uneven steps put boundaries in awkward places: 1 + 511 ends exactly with the one-chunk clip,
    // while the 4800-frame clip ends inside the sixth step, which runs from frame 3724 to 5024. No
    // step exceeds the 2000 frames that out can hold.
    const int steps[] = {1, 511, 512, 700, 2000, 1300, 240, 239, 2, 2000, 2000};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        // Four steps make 1724 frames, which is not a multiple of the 512-frame chunk.
        if (i == 4) {
            heard.stop(voices[3].first);
            skipped.stop(voices[3].second);
            heard.setVolume(voices[2].first, 0.25f);
            skipped.setVolume(voices[2].second, 0.25f);
        }
        heard.render(out.data(), steps[i]);
        skipped.advance(steps[i]);
        for (const auto& [a, b] : voices) EXPECT_EQ(heard.isPlaying(a), skipped.isPlaying(b));
    }
    EXPECT_FALSE(heard.isPlaying(voices[0].first));
    EXPECT_TRUE(heard.isPlaying(voices[2].first));
    EXPECT_FALSE(heard.isPlaying(voices[3].first));

    // From here both sound the same: the loop at the same place and volume.
    std::vector<float> a(2 * 1000), b(2 * 1000);
    heard.render(a.data(), 1000);
    skipped.render(b.data(), 1000);
    // Guards the comparison below, which two silent mixers would also pass. The remaining loop
    // should peak at 0.5 * 0.25 = 0.125.
    EXPECT_GT(peak(a), 0.1f);
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-4f) << "sample " << i;
}

TEST(MixerVoices, VolumeChangesTheLiveVoice) {
    Mixer mixer;
    PlayParams p;
    p.loop = true;
    const VoiceId id = mixer.play(sineClip(440.0f, 0.5f, 0.1), p);
    // Renders at full volume first, so the change meets a voice that is already sounding.
    renderOffline(mixer, 0.05);
    mixer.setVolume(id, 0.25f);
    const auto out = renderOffline(mixer, 0.1);
    EXPECT_NEAR(peak(out, {0.02, 0.1}), 0.125f, 0.002f);
}

TEST(MixerLowPass, FiveKilohertzIsTwelveDecibelsQuieterAt1200ThanAt8900) {
    // Returns the steady rms level in dB of a looping 5 kHz sine behind the given cutoff. A mixer
    // of its own keeps the filter state of one measurement out of the next.
    auto level = [](float cutoff) {
        Mixer mixer;
        PlayParams p;
        p.loop = true;
        const VoiceId id = mixer.play(sineClip(5000.0f, 0.5f, 1.0), p);
        // Switched on while the voice plays, as the level music's filter is.
        renderOffline(mixer, 0.05);
        mixer.setLowPass(id, true, cutoff);
        const auto out = renderOffline(mixer, 0.3);
        return 20.0 * std::log10(rms(out, {0.05, 0.3}));
    };
    const double open = level(8900.0f);
    const double muffled = level(1200.0f);
    EXPECT_GT(open, 20.0 * std::log10(0.5 / std::sqrt(2.0)) - 1.5);  // nearly untouched
    EXPECT_GE(open - muffled, 12.0) << "open " << open << " dB, muffled " << muffled << " dB";
}

TEST(MixerLowPass, DisablingTheFilterRestoresTheLevelAndCutoffIsClamped) {
    Mixer mixer;
    PlayParams p;
    p.loop = true;
    p.lowPass = true;
    p.lowPassCutoff = -5.0f;  // clamped to the lowest cutoff, not a broken filter
    const VoiceId id = mixer.play(sineClip(5000.0f, 0.5f, 1.0), p);
    auto out = renderOffline(mixer, 0.2);
    EXPECT_TRUE(test::allFinite(out));
    EXPECT_LT(peak(out, {0.05, 0.2}), 0.001f);
    // With the filter off the cutoff passed along has no effect on the level: the 5 kHz tone
    // returns to its full 0.5.
    mixer.setLowPass(id, false, 1200.0f);
    out = renderOffline(mixer, 0.2);
    EXPECT_NEAR(peak(out, {0.02, 0.2}), 0.5f, 0.01f);
    // Too large a cutoff and NaN both become the highest one, which leaves the filter as open as
    // it can be.
    EXPECT_EQ(clampCutoff(1e9f), LowPassBiquad::kMaxCutoff);
    EXPECT_EQ(clampCutoff(kNaN), LowPassBiquad::kMaxCutoff);
}

TEST(MixerOutput, StaysWithinFullScaleAndDropsVoicesBeyondTheLimit) {
    Mixer mixer;
    std::vector<VoiceId> ids;
    // Six voices too many. Their clips last 1 s and 0.2 s is rendered, so a voice that is not
    // playing at the end was dropped and did not run out.
    for (int i = 0; i < Mixer::kMaxVoices + 6; ++i) ids.push_back(mixer.play(sineClip(220.0f, 1.0f, 1.0), {}));
    ASSERT_TRUE(mixer.setFloat("SoundsVolume", 1000.0f));  // clamped to +20 dB
    const auto out = renderOffline(mixer, 0.2);
    EXPECT_TRUE(test::allFinite(out));
    // The summed voices at +20 dB lie far above full scale, so the output must be limited to 1 and
    // still come close to it.
    EXPECT_LE(peak(out), 1.0f);
    EXPECT_GT(peak(out), 0.95f);
    int playing = 0;
    for (VoiceId id : ids) playing += mixer.isPlaying(id) ? 1 : 0;
    EXPECT_EQ(playing, Mixer::kMaxVoices);
}

TEST(MixerThreads, GameThreadCommandsWhileTheCallbackRenders) {
    Mixer mixer;
    // 0.01 s is 480 frames, longer than one 256-frame block, so voices live across calls to
    // render() and commands can reach them half played.
    const auto clip = sineClip(330.0f, 0.2f, 0.01);
    std::atomic<bool> run{true};
    std::atomic<bool> finite{true};
    // The audio thread records its finding in an atomic flag, which is checked after the join.
    std::thread audio([&] {
        std::vector<float> buf(2 * 256);
        while (run.load()) {
            mixer.render(buf.data(), 256);
            if (!test::allFinite(buf)) finite = false;
        }
    });
    std::vector<VoiceId> ids;
    // Each voice gets a burst of commands right after play(); a third of them are stopped again at
    // once, and the group level changes all the while.
    for (int i = 0; i < 2000; ++i) {
        const VoiceId id = mixer.play(clip, {});
        mixer.setVolume(id, 0.5f);
        mixer.setLowPass(id, i % 2 == 0, 1200.0f);
        if (i % 3 == 0) mixer.stop(id);
        mixer.setFloat("SoundsVolume", -static_cast<float>(i % 40));
        ids.push_back(id);
    }
    // The audio thread must be joined before renderOffline draws from the same mixer, so that a
    // single thread renders at a time.
    run = false;
    audio.join();
    renderOffline(mixer, 0.1);  // lets every 10 ms one-shot finish
    EXPECT_TRUE(finite.load());
    for (VoiceId id : ids) ASSERT_FALSE(mixer.isPlaying(id)) << id;
}

}  // namespace
}  // namespace gr
