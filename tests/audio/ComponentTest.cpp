/*
 * Drives the audio components through a whole headless engine: scene JSON goes in, and the samples
 * the mixer renders come out in heard_. A test loads objects with loadOk(), looks up their
 * components with find(), changes them as game code would and advances time with run(), whose
 * samples it measures by peak or rms. The fixture writes its own sound files, so the expected
 * levels follow from known amplitudes. The components share one mixer, so a level set through one
 * object's field changes how another sounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

#include "Signal.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/LowPassFilter.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneManager.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

// A behaviour with a mixer field, as the menus and settings have.
struct MixerUser : Component {
    AudioMixer audioMixer;
};
// Registration lets scene JSON create the type by name and fill audioMixer from a string. The
// tests below load "Main" successfully and expect "Other" to be refused.
GR_REGISTER(MixerUser) { t.field("audioMixer", &MixerUser::audioMixer); }

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A headless engine over a small data folder of test sounds, hearing what the mixer renders.
class AudioWorld : public ::testing::Test {
protected:
    // The sound files are written before the engine is built over their folder, and the capture is
    // attached before a test loads its scene, so what plays on awake is heard from its first
    // frame.
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("gridrun-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sounds");
        // With no attack or release the tone holds a constant amplitude of 10^(-6/20), about
        // 0.501, which the tests round to 0.5. 5000 whole cycles fit into its second, so it loops
        // without a click.
        write("tone5k", R"({ "peak": -6, "layers": [ { "wave": "sine", "freq": 5000, "duration": 1.0,
                                                         "attack": 0, "release": 0 } ] })");
        // 440 Hz for 0.1 s is 44 whole cycles, so this clip also loops without a jump at the seam.
        write("blip", R"({ "peak": -6, "layers": [ { "wave": "sine", "freq": 440, "duration": 0.1,
                                                       "attack": 0, "release": 0 } ] })");
        // Valid JSON without a pitch: the file can be found, and the error has to come from its
        // content.
        write("broken", R"({ "layers": [ { "wave": "sine", "duration": 0.1 } ] })");
        EngineConfig config;
        config.dataDir = dir_;
        config.headless = true;
        engine_ = std::make_unique<Engine>(config);
        engine_->system<AudioSystem>().device().setCapture(&heard_);
    }
    void TearDown() override {
        // The engine goes first, while its data folder still exists and heard_ is still alive.
        // Members are destroyed in reverse order, so without this reset heard_ would die before
        // the engine that holds a pointer to it.
        engine_.reset();
        fs::remove_all(dir_);
    }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the next line of the caller runs.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / "sounds" / (name + ".json")) << text; }

    bool load(const json& objects, std::string& error) {
        return engine_->scenes().loadFromJson("AudioTest", json{{"objects", objects}}, error);
    }
    // ASSERT_TRUE leaves this helper, not the test that called it, which is why callers still
    // check the pointers they get from find().
    void loadOk(const json& objects) {
        std::string error;
        ASSERT_TRUE(load(objects, error)) << error;
    }
    template <class T>
    T* find(const std::string& object) {
        // Inactive objects are searched too. A missing object and a missing component both give
        // nullptr.
        SceneObject* o = engine_->scene().findIncludingInactive(object);
        return o ? o->getComponent<T>() : nullptr;
    }
    /// Runs frames for `seconds` and returns what was heard meanwhile.
    std::vector<float> run(double seconds) {
        heard_.clear();
        // Time passes in whole frames of 1/60 s, rounded to the nearest: run(0.05) is 3 frames and
        // run(0.02) is 1. The samples are returned as a copy, so a later run() does not change an
        // earlier result.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0)); ++i) engine_->frame(1.0 / 60.0);
        return heard_;
    }

    fs::path dir_;
    std::unique_ptr<Engine> engine_;
    std::vector<float> heard_;
};

TEST_F(AudioWorld, SourcesPlayFromSceneFieldsAndOneShotsEnd) {
    loadOk(json::array({
        {{"name", "Music"},
         {"components", json::array({{{"type", "AudioSource"}, {"clip", "blip"}, {"loop", true}, {"playOnAwake", true},
                                      {"output", "Music"}, {"volume", 0.5}}})}},
        {{"name", "Fx"}, {"components", json::array({{{"type", "AudioSource"}, {"clip", "blip"}}})}},
    }));
    AudioSource* music = find<AudioSource>("Music");
    AudioSource* fx = find<AudioSource>("Fx");
    ASSERT_TRUE(music && fx);
    EXPECT_EQ(music->clip.name, "blip");
    EXPECT_EQ(music->output, MixerGroup::Music);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(fx->isPlaying());

    // Both sources begin before the first frame is run, so their 440 Hz sines are in phase and the
    // peaks simply add: 0.25 from the music and 0.5 from the sound.
    fx->play();
    EXPECT_TRUE(fx->isPlaying());
    auto heard = run(0.05);
    EXPECT_NEAR(test::peak(heard, {0.01, 0.05}), 0.5f * 1.5f, 0.02f);  // -6 dB clip at volumes 0.5 + 1
    // 0.25 s have passed since play(), well beyond the 0.1 s clip: the one-shot is over while the
    // loop has gone round.
    run(0.2);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    heard = run(0.2);
    EXPECT_NEAR(test::peak(heard, {0.02, 0.2}), 0.25f, 0.01f);

    // Deactivating the object stops its source, as does disabling the source itself.
    music->object().setActive(false);
    EXPECT_FALSE(music->isPlaying());
    music->object().setActive(true);  // playOnAwake starts it again
    EXPECT_TRUE(music->isPlaying());
    music->setEnabled(false);
    EXPECT_FALSE(music->isPlaying());
    music->play();  // a disabled source does not play
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioWorld, FilterOnTheSourcesObjectMuffles) {
    loadOk(json::array({{{"name", "Music"},
                         {"components", json::array({{{"type", "AudioSource"}, {"clip", "tone5k"}, {"loop", true},
                                                      {"playOnAwake", true}, {"output", "Music"}},
                                                     {{"type", "LowPassFilter"}, {"cutoffFrequency", 8900}}})}}}));
    LowPassFilter* filter = find<LowPassFilter>("Music");
    ASSERT_TRUE(filter);
    // These first samples are discarded, so the measurement does not include the start of the
    // music.
    run(0.05);
    // The first 50 ms of each run are left out, so a change made just before it has settled by the
    // time the level is measured.
    const double open = 20.0 * std::log10(test::rms(run(0.3), {0.05, 0.3}));
    filter->setCutoffFrequency(1200.0f);
    const double muffled = 20.0 * std::log10(test::rms(run(0.3), {0.05, 0.3}));
    // 12 dB is an amplitude ratio of about 4.
    EXPECT_GE(open - muffled, 12.0) << "open " << open << " dB, muffled " << muffled << " dB";
    filter->setEnabled(false);
    const double off = 20.0 * std::log10(test::rms(run(0.3), {0.05, 0.3}));
    // A sine of peak 0.5 has an rms of 0.5 / sqrt(2) = 0.354, about -9 dB: disabling the filter
    // brings back the unfiltered level.
    EXPECT_NEAR(off, 20.0 * std::log10(0.5 / std::sqrt(2.0)), 0.5);
    // An out-of-range cutoff is raised to the lowest one, 10 Hz, and the getter returns the
    // clamped value.
    filter->setCutoffFrequency(-1.0f);
    EXPECT_EQ(filter->cutoffFrequency(), 10.0f);
}

TEST_F(AudioWorld, MixerReachedFromBehavioursSilencesMusicOnly) {
    loadOk(json::array({
        {{"name", "Menu"}, {"components", json::array({{{"type", "MixerUser"}, {"audioMixer", "Main"}}})}},
        {{"name", "Music"},
         {"components", json::array({{{"type", "AudioSource"}, {"clip", "tone5k"}, {"loop", true},
                                      {"playOnAwake", true}, {"output", "Music"}}})}},
        {{"name", "Fx"},
         {"components",
          json::array({{{"type", "AudioSource"}, {"clip", "blip"}, {"loop", true}, {"playOnAwake", true}}})}},
    }));
    MixerUser* menu = find<MixerUser>("Menu");
    ASSERT_TRUE(menu);
    // Minus infinity decibels is a gain of zero. It is set through the component's field and read
    // back below through mixer(), which shows that both reach the same parameters.
    ASSERT_TRUE(menu->audioMixer.setFloat("MusicVolume", -std::numeric_limits<float>::infinity()));
    const auto heard = run(0.2);
    // Only the sound is left: the -6 dB blip at full volume.
    EXPECT_NEAR(test::peak(heard, {0.02, 0.2}), 0.5f, 0.01f);
    float dB = 0.0f;
    ASSERT_TRUE(mixer().getFloat("MusicVolume", dB));
    EXPECT_EQ(dB, -std::numeric_limits<float>::infinity());
    mixer().setFloat("SoundsVolume", -std::numeric_limits<float>::infinity());
    // Exactly zero, with no tolerance: both groups are now silenced, and the first 20 ms, where
    // the level still glides down, are skipped.
    EXPECT_EQ(test::peak(run(0.2), {0.02, 0.2}), 0.0f);
}

TEST_F(AudioWorld, KeptMusicPlaysOnThroughASceneChangeAndTheRestStops) {
    loadOk(json::array({
        {{"name", "MenuMusic"},
         {"components", json::array({{{"type", "AudioSource"}, {"clip", "blip"}, {"loop", true},
                                      {"playOnAwake", true}, {"output", "Music"}}})}},
        {{"name", "Fx"},
         {"components", json::array({{{"type", "AudioSource"}, {"clip", "tone5k"}, {"playOnAwake", true}}})}},
    }));
    AudioSource* music = find<AudioSource>("MenuMusic");
    ASSERT_TRUE(music);
    // The object has to be marked before the next load, which replaces the scene and the objects
    // that were not kept.
    engine_->scenes().keepAcrossScenes(music->object());
    run(0.1);
    loadOk(json::array({{{"name", "Empty"}}}));
    // The pointer dates from before the load and may be used here because its object was kept.
    ASSERT_TRUE(music->alive());
    EXPECT_TRUE(music->isPlaying());
    // Only the kept blip is heard: the 5 kHz sound went with its scene.
    EXPECT_NEAR(test::peak(run(0.2), {0.02, 0.2}), 0.5f, 0.01f);
}

// Threads of this process, counted by the kernel.
std::size_t threadCount() {
    // Linux lists a directory entry per thread in /proc/self/task. The count is useful as a before
    // and after comparison, since the engine may have threads of its own.
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& t : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Nothing captured, as in a replay or a benchmark: nothing is rendered and no worker starts; a
// one-shot lasts its length all the same and a loop counts as playing. Once a capture listens,
// the loop still playing is rendered and heard, and a loop stopped meanwhile never starts.
TEST_F(AudioWorld, UnheardRunsRenderNothingUntilACaptureListens) {
    // The capture is removed before the load, since the sources start playing during it, and the
    // threads are counted before it so that a worker started by the load would show.
    engine_->system<AudioSystem>().device().setCapture(nullptr);
    const std::size_t threadsBefore = threadCount();
    loadOk(json::array({
        {{"name", "Music"},
         {"components", json::array({{{"type", "AudioSource"}, {"clip", "tone5k"}, {"loop", true},
                                      {"playOnAwake", true}, {"output", "Music"}}})}},
        {{"name", "Other"},
         {"components", json::array({{{"type", "AudioSource"}, {"clip", "blip"}, {"loop", true},
                                      {"playOnAwake", true}}})}},
    }));
    AudioSource* music = find<AudioSource>("Music");
    AudioSource* other = find<AudioSource>("Other");
    ASSERT_TRUE(music && other);
    EXPECT_TRUE(music->isPlaying());
    other->stop();
    EXPECT_FALSE(other->isPlaying());

    // A one-shot without samples still has to keep time. run(0.08) is 5 frames, 0.083 s, so the
    // 0.1 s clip is still playing; 3 more frames make 0.133 s and it has ended.
    other->loop = false;
    other->play();
    run(0.08);
    EXPECT_TRUE(other->isPlaying());
    run(0.05);
    EXPECT_FALSE(other->isPlaying());
    EXPECT_TRUE(music->isPlaying());

    ClipLibrary& clips = engine_->system<AudioSystem>().clips();
    EXPECT_FALSE(clips.ready("tone5k"));
    EXPECT_FALSE(clips.ready("blip"));
    EXPECT_EQ(threadCount(), threadsBefore) << "no clip worker in a run nobody hears";

    engine_->system<AudioSystem>().device().setCapture(&heard_);
    run(0.02);  // hands the waiting loop to the worker
    // Rendering happens on another thread, so its progress is polled in steps of 1 ms, up to 2000
    // times, and a worker that never delivers fails the test instead of hanging it.
    for (int i = 0; i < 2000 && !clips.ready("tone5k"); ++i) usleep(1000);
    ASSERT_TRUE(clips.ready("tone5k"));
    run(0.02);  // the frame that starts the loop
    const auto heard = run(0.2);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(other->isPlaying());
    // The 5 kHz loop alone, at its -6 dB: the stopped blip adds nothing.
    EXPECT_NEAR(test::peak(heard, {0.02, 0.2}), 0.5f, 0.01f);
    // The rms confirms what the peak suggests: a lone sine of peak 0.5 measures 0.354, and a
    // second voice would move it.
    EXPECT_NEAR(test::rms(heard, {0.02, 0.2}), 0.5 / std::sqrt(2.0), 0.01);
}

TEST_F(AudioWorld, BadFieldsFailTheLoadNamingObjectAndField) {
    struct Case {
        json component;
        const char* expected;
    };
    // The table covers a name that matches no file, a name that is a path, a file whose definition
    // is bad, a value of the wrong JSON type, and unknown names for a mixer group and a mixer.
    const Case cases[] = {
        {{{"type", "AudioSource"}, {"clip", "nope"}}, "no sound or music named \"nope\""},
        {{{"type", "AudioSource"}, {"clip", "../secret"}}, "is not a sound name"},
        {{{"type", "AudioSource"}, {"clip", "broken"}}, "sounds/broken.json: layers[0].freq: missing"},
        {{{"type", "AudioSource"}, {"clip", 3}}, "expected a sound name"},
        {{{"type", "AudioSource"}, {"output", "Effects"}}, "expected \"Sounds\" or \"Music\""},
        {{{"type", "MixerUser"}, {"audioMixer", "Other"}}, "expected the mixer's name \"Main\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component.dump());
        std::string error;
        EXPECT_FALSE(load(json::array({{{"name", "Thing"}, {"components", json::array({c.component})}}}), error));
        // The message must name the object as well as the reason, so that the author of a scene
        // can find the bad entry.
        EXPECT_NE(error.find("'Thing'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace gr
