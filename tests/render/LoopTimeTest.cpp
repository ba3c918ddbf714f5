// The time into a looping clip must be std::fmod's, bit for bit: replays and solver results rely on
// every frame of every animation landing where it always did.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/render/LoopTime.h"

using gr::LoopTime;

namespace {
// Same bits, or both NaN.
::testing::AssertionResult sameAsFmod(float got, float t, float length) {
    float want = std::fmod(t, length);
    if (std::bit_cast<uint32_t>(got) == std::bit_cast<uint32_t>(want) || (std::isnan(got) && std::isnan(want)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "wrap(" << t << ", " << length << ") gave " << got << ", fmod "
                                         << want;
}
}  // namespace

TEST(LoopTime, AGrowingStateTimeWrapsExactlyAsFmodDoes) {
    // Clip lengths as sheets and frame rates give them, and a few awkward ones.
    const float lengths[] = {0.1f, 0.3f, 0.45f, 1.0f, 7 / 12.0f, 4 / 60.0f, 2.5f, 3e-5f, 1e-3f * 3};
    const float steps[] = {1 / 60.0f, 1 / 30.0f, 0.0173f};
    for (float length : lengths)
        for (float dt : steps) {
            LoopTime loop;
            float t = 0;
            for (int i = 0; i < 4000; ++i, t += dt) ASSERT_TRUE(sameAsFmod(loop.wrap(t, length), t, length)) << "step " << i;
        }
}

TEST(LoopTime, EdgesJumpsAndOddValuesStillGiveFmod) {
    const float length = 0.3f;
    std::vector<float> times = {0.0f, -0.0f, length, 2 * length, 3 * length, 1000 * length};
    for (float k : {1.0f, 2.0f, 7.0f, 333.0f, 4097.0f}) {
        float edge = k * length;
        times.push_back(std::nextafter(edge, 0.0f));
        times.push_back(edge);
        times.push_back(std::nextafter(edge, 1e9f));
    }
    // Backwards, far ahead, out of range: the count from the last call is of no use there.
    times.insert(times.end(), {5.0f, 0.5f, 1e7f, 3e38f, 0.2f, -1.0f, -7.5f, 1.25f,
                               std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 2.0f});
    LoopTime loop;
    for (float t : times) EXPECT_TRUE(sameAsFmod(loop.wrap(t, length), t, length));
    // Lengths so small that the loops cannot be counted in a double any more, or below normal floats.
    for (float tiny : {1e-30f, std::numeric_limits<float>::denorm_min() * 3}) {
        LoopTime l;
        for (float t : {1.0f, 1.5f, 2.0f, 1e-30f}) EXPECT_TRUE(sameAsFmod(l.wrap(t, tiny), t, tiny));
    }
    // Another length on the same clock: the loop counted for the first is of no use.
    LoopTime l;
    for (float len : {0.7f, 0.25f, 0.7f})
        for (float t : {10.0f, 10.5f, 10.75f}) EXPECT_TRUE(sameAsFmod(l.wrap(t, len), t, len));
}

TEST(LoopTime, TimesBelowTheStillBoundWrapShortOfItInTheSameLoop) {
    // Every float from t up to the bound must wrap to [wrap(t), x): an animator skips its frame
    // search over those times. Checked on the floats just under the bound, where rounding bites.
    const float lengths[] = {0.3f, 7 / 12.0f, 4 / 60.0f, 2.5f, 1e-3f * 3};
    for (float length : lengths)
        for (float t : {0.0f, 0.05f, 1.0f, 17.3f, 123.456f, 4000.5f})
            for (float part : {0.25f, 0.5f, 0.999f, 1.0f, INFINITY}) {
                LoopTime loop;
                float from = loop.wrap(t, length);
                float x = part * length;
                if (!(from < x)) continue;
                double bound = loop.stillBelow(x);
                ASSERT_GT(bound, t) << "no use at " << t << " of " << length;
                float below = std::nextafter(static_cast<float>(bound), 0.0f);
                while (static_cast<double>(below) >= bound) below = std::nextafter(below, 0.0f);
                for (int i = 0; i < 200 && below >= t; ++i, below = std::nextafter(below, 0.0f)) {
                    float r = std::fmod(below, length);
                    ASSERT_TRUE(r >= from && r < x) << "t " << t << " length " << length << " x " << x << ": "
                                                    << below << " wraps to " << r;
                }
            }
    // Before any loop is known there is no bound to give.
    LoopTime loop;
    loop.wrap(-1.0f, 0.3f);
    EXPECT_EQ(loop.stillBelow(0.1f), -INFINITY);
}
