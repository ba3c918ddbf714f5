// Saws: still until enabled, straight patrols, and turning back at walls and slopes only.
#include "ObjectsFixture.h"
#include "objects/SawScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"

using namespace gr;

namespace {
// Checks that a saw rests until its script is enabled, then runs along a straight line and
// reverses at counted contacts. SawWorld loads the fixture with the saw still switched off, so
// tests set its speeds first and enable it after. untilBounce steps frames until sawSpeedX changes
// sign, and the tests then compare the script's speed, the body's velocity and the animator's
// direction, which have to turn together.
struct SawWorld : test::World {
    SawWorld() { loadFixture("saw.json"); frames(1); }
    SawScript* saw() { return comp<SawScript>("Saw"); }
    Rigidbody2D* rb() { return comp<Rigidbody2D>("Saw"); }
    float direction() { return comp<Animator>("Saw")->getFloat("direction"); }
    /// Frames until sawSpeedX changes sign (at most `limit` seconds); false if it never does.
    bool untilBounce(double limit = 3) {
        // Only the sign is compared, so the speed must not be zero: a saw with no x speed would
        // look as if it was moving left.
        float before = saw()->sawSpeedX;
        double end = time() + limit;
        while (time() < end) {
            frames(1);
            if ((saw()->sawSpeedX > 0) != (before > 0)) return true;
        }
        return false;
    }
};
}  // namespace

TEST(Saw, StaysStillUntilEnabledThenSwitchesItsAnimatorOn) {
    SawWorld w;
    w.frames(30);
    EXPECT_EQ(w.find("Saw")->transform().position(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(w.comp<Animator>("Saw")->enabled());
    w.saw()->setEnabled(true);
    w.frames(1);
    EXPECT_TRUE(w.comp<Animator>("Saw")->enabled());
    EXPECT_EQ(w.saw()->sawAnimator.get(), w.comp<Animator>("Saw"));
    w.frames(1);
    EXPECT_EQ(w.rb()->velocity(), (Vec2{2, 0}));
    // A push lasts at most a frame.
    w.rb()->setVelocity({0, 5});
    w.frames(1);
    // The script writes its own velocity back each frame, so the foreign (0, 5) is gone after one.
    EXPECT_EQ(w.rb()->velocity(), (Vec2{2, 0}));
}

TEST(Saw, TurnsBackAlongItsLineAtEachWallAndNotAtACoin) {
    // The slanted case tells turning back from bouncing off: (2, 1) must become (-2, -1), while a
    // mirror reflection at an upright wall would give (-2, 1).
    struct Case { float vx, vy; } cases[] = {{2, 0}, {2, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.vx) + "," + std::to_string(c.vy));
        SawWorld w;
        w.saw()->sawSpeedX = c.vx;
        w.saw()->sawSpeedY = c.vy;
        w.saw()->setEnabled(true);
        ASSERT_TRUE(w.untilBounce());
        EXPECT_GT(w.find("Saw")->transform().position().x, 1.5f) << "the coin on the way did not turn it";
        EXPECT_EQ(w.rb()->velocity(), (Vec2{-c.vx, -c.vy})) << "from the frame of the contact on";
        EXPECT_EQ(w.saw()->animDir, -1.0f);
        EXPECT_EQ(w.direction(), -1.0f);
        EXPECT_TRUE(w.comp<AudioSource>("Saw")->isPlaying());
        w.frames(2);
        EXPECT_EQ(w.rb()->velocity(), (Vec2{-c.vx, -c.vy}));
        // The second turn comes at the opposite wall and must restore the starting speed exactly.
        ASSERT_TRUE(w.untilBounce());
        EXPECT_LT(w.find("Saw")->transform().position().x, -1.5f);
        EXPECT_EQ(w.rb()->velocity(), (Vec2{c.vx, c.vy}));
        EXPECT_EQ(w.direction(), 1.0f);
    }
}

TEST(Saw, TwoCountedContactsInOneStepTurnItTwiceSoItKeepsItsCourse) {
    SawWorld w;
    // A slope flush with the right wall: both contacts begin in the same step.
    SceneObject& slope = w.eng.scene().createObject("Slope");
    slope.tag = "Slope";
    slope.transform().setPosition({3, 0, 0});
    // One wide and centred on x = 3, so its near face stands at 2.5.
    slope.addComponent<BoxCollider2D>()->setSize({1, 6});
    w.saw()->setEnabled(true);
    // At speed 2 this is enough for 3 units. A single turn would come before the saw's centre
    // reached the face at 2.5, so passing 2.5 shows the two turns cancelled: 2, -2, 2.
    w.runGameTime(1.5);
    EXPECT_GT(w.find("Saw")->transform().position().x, 2.5f) << "ran on into the wall";
    EXPECT_EQ(w.saw()->sawSpeedX, 2.0f);
    EXPECT_EQ(w.saw()->animDir, 1.0f);
    EXPECT_EQ(w.direction(), 1.0f);
}
