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
    // A new length after restart, and without it.
    LoopTime l;
    EXPECT_TRUE(sameAsFmod(l.wrap(10.0f, 0.7f), 10.0f, 0.7f));
    EXPECT_TRUE(sameAsFmod(l.wrap(10.0f, 0.25f), 10.0f, 0.25f));
    l.restart();
    EXPECT_TRUE(sameAsFmod(l.wrap(10.5f, 0.25f), 10.5f, 0.25f));
}
