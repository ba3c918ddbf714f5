// Steering, damping, the speed cap and the drive, and which way the character faces.
#include <cmath>

#include "support/LevelFixture.h"

namespace gr::test {
namespace {

class Movement : public LevelFixture {
protected:
    void SetUp() override {
        load();
        frames(1);  // before the first frame: tuning and the captured scale
    }
    void steer(float a) { eng.input().setAxisSource("Horizontal", "test", a); }
    /// One physics step of the controller alone, as the engine runs it.
    void controllerStep() {
        eng.clock().setInPhysicsStep(true);
        ctl().onPhysicsStep();
        eng.clock().setInPhysicsStep(false);
    }
};

// The damping keeps (1 - horizontalDamping) of dirX per tenth of a second at any frame rate.
float dirXAfterOneSecond(double fps, float damping) {
    Engine eng{EngineConfig{GRIDRUN_DATA_DIR}};
    json c = character();
    c["components"][4]["fHorDamping"] = damping;
    std::string err;
    EXPECT_TRUE(eng.scenes().loadFromJson("Level", levelScene(c), err)) << err;
    eng.frame(1.0 / fps);
    auto* ctl = eng.scene().find("PlayerSprite1")->getComponent<PlayerController>();
    ctl->dirX = 8;
    for (int i = 0; i < static_cast<int>(fps); ++i) eng.frame(1.0 / fps);
    return ctl->dirX;
}

TEST(MovementDamping, SameDirXAtThirtyAndAHundredTwentyFramesPerSecond) {
    const float at30 = dirXAfterOneSecond(30, 0.5f);
    const float at120 = dirXAfterOneSecond(120, 0.5f);
    EXPECT_NEAR(at30, 8.0f * std::pow(0.5f, 10.0f), 1e-5f);
    EXPECT_NEAR(at120, at30, 1e-5f);
    EXPECT_FLOAT_EQ(dirXAfterOneSecond(60, 0.0f), 8.0f) << "no damping keeps dirX";
}

TEST_F(Movement, AxisBuildsUpDirXAndDrivesTheWalkAnimation) {
    steer(-1);
    frames(1);
    // One frame of input at moveSpeed 20, then that frame's damping.
    EXPECT_NEAR(ctl().dirX, -20.0f / 60.0f * std::pow(0.5f, 10.0f / 60.0f), 1e-5f);
    EXPECT_FLOAT_EQ(anim("PlayerSprite1").getFloat("WalkFloat"), -1.0f);
    steer(0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(anim("PlayerSprite1").getFloat("WalkFloat"), 0.5f);
}

TEST_F(Movement, SpeedCapScalesOnlyAboveMaxSpeedThenTheDriveReplacesX) {
    struct Case {
        Vec2 before;
        Vec2 after;
    };
    // maxSpeed is 10; the drive sets x to dirX * boost = 2.
    const Case cases[] = {
        {{6, 8}, {2, 8}},      // exactly maxSpeed: not rescaled
        {{9, 12}, {2, 8}},     // 15: scaled to (6, 8), then x replaced
        {{0, -12}, {2, -10}},  // a fast fall is capped
        {{3, 4}, {2, 4}},
    };
    for (const Case& c : cases) {
        ctl().dirX = 2;
        body().setVelocity(c.before);
        controllerStep();
        EXPECT_FLOAT_EQ(body().velocity().x, c.after.x) << c.before.x << "," << c.before.y;
        EXPECT_FLOAT_EQ(body().velocity().y, c.after.y) << c.before.x << "," << c.before.y;
    }
}

TEST_F(Movement, FacingFollowsDirXMirroredUnderInvertedGravity) {
    struct Case {
        float gravity;
        float dirX;
        bool facingBefore;
        bool facingAfter;
    };
    const Case cases[] = {
        {1, 3, false, true},   {1, -3, true, false},  {1, 0, false, false}, {1, 0, true, true},
        {-1, 3, true, false},  {-1, -3, false, true}, {-1, 0, false, false}, {-1, 0, true, true},
        {0, 3, false, true},   // a gravity scale of 0 counts as upright
    };
    for (const Case& c : cases) {
        body().setGravityScale(c.gravity);
        ctl().facingRight = c.facingBefore;
        ctl().dirX = c.dirX;
        frames(1);
        EXPECT_EQ(ctl().facingRight, c.facingAfter) << "g " << c.gravity << " dirX " << c.dirX;
        EXPECT_FLOAT_EQ(player()->transform().localScale().x, c.facingAfter ? 1.0f : -1.0f);
    }
}

TEST_F(Movement, GravityPlatformSuspendsFacingForTenPhysicsSteps) {
    ctl().dirX = 5;
    frames(1);
    ASSERT_FLOAT_EQ(player()->transform().localScale().x, 1.0f);
    touch(Kind::Trigger, "GravityPlatform");
    EXPECT_TRUE(ctl().gravityChanging);
    // Gravity turns over 0.03 s after the contact, so facing right would now read as facing left;
    // the suspension keeps the scale as it was until 0.2 s have passed.
    runFor(0.15);
    EXPECT_LT(body().gravityScale(), 0.0f);
    EXPECT_GT(ctl().dirX, 0.0f);
    EXPECT_TRUE(ctl().gravityChanging);
    EXPECT_FLOAT_EQ(player()->transform().localScale().x, 1.0f);
    runFor(0.1);
    EXPECT_FALSE(ctl().gravityChanging);
    EXPECT_FALSE(ctl().facingRight);
    EXPECT_FLOAT_EQ(player()->transform().localScale().x, -1.0f);
}

TEST_F(Movement, OtherContactsDoNotSuspendFacing) {
    touch(Kind::Collision, "GravityPlatform");
    touch(Kind::Trigger, "Booster");
    EXPECT_FALSE(ctl().gravityChanging);
}

}  // namespace
}  // namespace gr::test
