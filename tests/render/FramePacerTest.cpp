// The window's frame pacing where nothing else paces it: waits in whole milliseconds that keep the
// average frame at the target, so the game's clock keeps to the wall's.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/app/FramePacer.h"

using namespace gr;

namespace {
constexpr double kPeriod = 1.0 / 60.0;

/// A loop like the window's on a display without vsync: each frame works `work[i]` seconds, then
/// sleeps the pacer's milliseconds, which the system overshoots a little. Returns the frames' starts.
std::vector<double> runLoop(const std::vector<double>& work, double overshoot = 0.00008) {
    FramePacer pacer;
    std::vector<double> starts;
    double now = 100.0;
    for (double w : work) {
        starts.push_back(now);
        const double start = now;
        now += w;
        const int ms = pacer.waitMs(start, now, kPeriod);
        if (ms > 0) now += ms / 1000.0 + overshoot;
    }
    return starts;
}
}  // namespace

TEST(FramePacer, WholeMillisecondWaitsKeepTheAverageFrameAtTheTarget) {
    // Cheap frames, busy frames, frames that vary: ten seconds of frames last ten seconds.
    for (double work : {0.0014, 0.0093, 0.0151}) {
        std::vector<double> frames(601, work);
        for (size_t i = 0; i < frames.size(); i += 7) frames[i] = work * 0.5;
        const std::vector<double> starts = runLoop(frames);
        const double tenSeconds = starts.back() - starts.front();
        EXPECT_NEAR(tenSeconds, 10.0, 0.002) << "work " << work;
        // Every frame is close enough to 1/60 s that the window counts it as one game frame.
        for (size_t i = 1; i < starts.size(); ++i)
            ASSERT_NEAR(starts[i] - starts[i - 1], kPeriod, 0.0015) << "work " << work << ", frame " << i;
    }
}

TEST(FramePacer, AStallIsNotMadeUpByARushOfFrames) {
    std::vector<double> work(120, 0.002);
    work[30] = 0.3;
    const std::vector<double> starts = runLoop(work);
    for (size_t i = 32; i < starts.size(); ++i)
        ASSERT_NEAR(starts[i] - starts[i - 1], kPeriod, 0.0015) << "frame " << i;
}

TEST(FramePacer, AFrameThatTookItsWholePeriodWaitsNoMore) {
    // Vsync (or a slow frame) already held it: waiting on would halve the rate.
    FramePacer pacer;
    double now = 5.0;
    for (int i = 0; i < 60; ++i) {
        const double start = now;
        now += kPeriod;
        ASSERT_EQ(pacer.waitMs(start, now, kPeriod), 0) << "frame " << i;
    }
    // Slower than the target: every frame goes at once.
    for (int i = 0; i < 60; ++i) {
        const double start = now;
        now += 0.025;
        ASSERT_EQ(pacer.waitMs(start, now, kPeriod), 0) << "slow frame " << i;
    }
}
