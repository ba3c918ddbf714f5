// Angles and rotation blending shared by the guns and their projectiles.
#include <gtest/gtest.h>

#include "objects/AimMath.h"

using namespace gr;

TEST(AimMath, AngleFromVectorCoversAFullTurnBelow360) {
    struct Case { Vec3 dir; float deg; };
    const Case cases[] = {
        {{1, 0, 0}, 0},        {{0, 1, 0}, 90},        {{-1, 0, 0}, 180},  {{0, -1, 0}, 270},
        {{3, 3, 0}, 45},       {{-2, -2, 0}, 225},     {{5, -5, 0}, 315},
        {{0, 0, 0}, 0},        // no direction at all
        {{1, -1e-7f, 0}, 0},   // a hair below +x must not come out as 360
    };
    for (const auto& c : cases) {
        float a = aim::angleFromVector(c.dir);
        EXPECT_NEAR(a, c.deg, 1e-3f) << c.dir.x << "," << c.dir.y;
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
    }
}

TEST(AimMath, AngleUsesTheGamesRoundedDegreeFactor) {
    // 57.29578 rather than 180/pi: (0,1) gives pi/2 * 57.29578, not exactly 90.
    float a = aim::angleFromVector({0, 1, 0});
    EXPECT_FLOAT_EQ(a, 1.5707963f * 57.29578f);
}

TEST(AimMath, NlerpClampsTakesTheShortWayAndNormalises) {
    Quat a = Quat::fromAngleZ(10), b = Quat::fromAngleZ(350);
    // Half way from 10 to 350 degrees the short way round is 0, not 180.
    EXPECT_NEAR(aim::nlerp(a, b, 0.5f).euler().z, 0.0f, 1e-3f);
    Quat q = aim::nlerp(Quat::identity(), Quat::fromAngleZ(90), 0.5f);
    EXPECT_NEAR(q.euler().z, 45.0f, 1e-3f);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
    EXPECT_EQ(aim::nlerp(a, b, -3.0f), a.normalized());
    EXPECT_NEAR(aim::nlerp(a, b, 7.0f).euler().z, 350.0f, 1e-3f);
    // Not a slerp: at a quarter of a 90 degree turn the blend lags behind 22.5 degrees.
    Quat quarter = aim::nlerp(Quat::identity(), Quat::fromAngleZ(90), 0.25f);
    float expected = 2 * std::atan2(0.25f * std::sin(kPi / 4), 0.75f + 0.25f * std::cos(kPi / 4)) * kRadToDeg;
    EXPECT_NEAR(quarter.euler().z, expected, 1e-3f);
    EXPECT_GT(std::fabs(expected - 22.5f), 0.1f);
}

TEST(AimMath, NormalizedOrZero) {
    Vec3 n = aim::normalizedOrZero({3, 4, 0});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_EQ(aim::normalizedOrZero({1e-7f, 0, 0}), Vec3{});
}
