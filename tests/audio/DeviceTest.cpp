/*
 * Checks the two ways the mixer is driven: by pump() from the game loop when no device could be
 * opened, and by SDL's callback when one is open. DriverChoice picks SDL's driver through the
 * environment and must be set before open(). In both cases a one-shot voice has to end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Signal.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"

namespace gr {
namespace {

// Restores SDL's audio driver choice when a test ends.
class DriverChoice {
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    // had_ tells a variable that was unset from one set to an empty string.
    explicit DriverChoice(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old, had_ = true;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverChoice() {
        if (had_) setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::string old_;
    bool had_ = false;
};

TEST(AudioDevice, WithoutADeviceTheGameRunsSilentAndVoicesStillEnd) {
    DriverChoice choice("no-such-driver");
    Mixer mixer;
    AudioDevice device(mixer);
    std::vector<std::string> lines;
    EXPECT_FALSE(device.open([&](const std::string& l) { lines.push_back(l); }));
    EXPECT_FALSE(device.isOpen());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("runs silent"), std::string::npos) << lines[0];

    std::vector<float> heard;
    device.setCapture(&heard);
    const VoiceId id = mixer.play(test::sineClip(440.0f, 0.5f, 0.1), {});
    for (int i = 0; i < 9; ++i) device.pump(1.0 / 60.0);  // 0.15 s of frames
    EXPECT_FALSE(mixer.isPlaying(id));
    // 0.15 s at 48000 Hz is 7200 frames of two floats. The 0.1 s voice ended within them.
    EXPECT_EQ(heard.size(), 2u * 7200u);
    EXPECT_NEAR(test::peak(heard), 0.5f, 0.01f);
}

TEST(AudioDevice, AnOpenDevicePullsFromTheMixerInItsCallback) {
    DriverChoice choice("dummy");  // SDL's silent driver still runs the callback at real pace
    Mixer mixer;
    AudioDevice device(mixer);
    std::string line;
    ASSERT_TRUE(device.open([&](const std::string& l) { line = l; })) << line;
    const VoiceId id = mixer.play(test::sineClip(440.0f, 0.5f, 0.05), {});
    device.pump(1.0);  // ignored while the callback pulls
    // The callback runs on its own clock, so the test waits for the voice to end, with a 5 s limit
    // in case it never does.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixer.isPlaying(id) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(mixer.isPlaying(id));
    device.close();
    EXPECT_FALSE(device.isOpen());
}

}  // namespace
}  // namespace gr
