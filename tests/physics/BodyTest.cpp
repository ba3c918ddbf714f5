// Bodies: gravity, velocity, impulses, body kinds, and the object and body following each other.
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

using namespace gr;
using gr::test::PhysicsWorldFixture;

namespace {
// Four tests run small scenes through the physics world and compare body state, object state and
// point queries with values worked out from the scene data. The first two share these three
// bodies, spaced 5 apart on x with radius 0.2 so that they don't touch; the other two bring their
// own scenes. Each test builds a new fixture, advances it by seconds or frames, changes something
// through a body or a transform, then looks from the other side to see that both agree.
constexpr const char* kThree = R"({"objects":[
  {"name":"Faller","components":[{"type":"Rigidbody2D","mass":2},{"type":"CircleCollider2D","radius":0.2}]},
  {"name":"Floater","position":[5,0,0],"components":[{"type":"Rigidbody2D","gravityScale":-0.5},{"type":"CircleCollider2D","radius":0.2}]},
  {"name":"Mover","position":[10,0,0],"components":[{"type":"Rigidbody2D","bodyType":"kinematic","velocity":[1,0]},{"type":"CircleCollider2D","radius":0.2}]}
]})";
}  // namespace

TEST(Bodies, GravityScaleVelocityAndImpulse) {
    PhysicsWorldFixture w(kThree);
    EXPECT_EQ(physics::gravity(), Vec2(0, -9.81f));
    w.runFor(1);
    auto* faller = w.comp<Rigidbody2D>("Faller");
    auto* floater = w.comp<Rigidbody2D>("Floater");
    auto* mover = w.comp<Rigidbody2D>("Mover");
    EXPECT_NEAR(faller->velocity().y, -9.81f, 0.05f);
    EXPECT_NEAR(floater->velocity().y, 0.5f * 9.81f, 0.05f) << "a negative scale turns gravity over";
    EXPECT_NEAR(w.find("Faller")->transform().position().y, faller->position().y, 1e-6) << "the object follows the body";
    EXPECT_NEAR(w.find("Mover")->transform().position().x, 11.0f, 0.02f) << "kinematic: its velocity only";
    EXPECT_EQ(mover->velocity(), Vec2(1, 0));
    // An impulse is a change of momentum: velocity changes by impulse / mass at once.
    Vec2 before = faller->velocity();
    faller->addImpulse({0, 30});
    // Faller has mass 2, so an impulse of 30 adds 30 / 2 = 15 to its upward speed. No step runs
    // between the two readings, so gravity has no part in the difference.
    EXPECT_NEAR(faller->velocity().y - before.y, 15.0f, 1e-4);
    mover->addImpulse({0, 30});
    EXPECT_EQ(mover->velocity(), Vec2(1, 0)) << "impulses move dynamic bodies only";
    physics::setGravity({0, 0});
    faller->setVelocity({0, 0});
    w.runFor(0.5);
    // With gravity off and nothing in contact, no force is left to act, so the comparison can be
    // exact after half a second.
    EXPECT_EQ(faller->velocity(), Vec2(0, 0));
}

TEST(Bodies, PositionsAndTurnsSetByCodeMoveTheBodyAndKeepItsVelocity) {
    PhysicsWorldFixture w(kThree);
    w.runFor(0.5);
    auto* faller = w.comp<Rigidbody2D>("Faller");
    Vec2 v = faller->velocity();
    Transform& t = w.find("Faller")->transform();
    t.setPosition({-7, 3, 2});
    t.setEulerAngles({0, 0, 90});
    EXPECT_EQ(faller->position(), Vec2(-7, 3)) << "where the next step starts";
    w.frames(2);  // at least one step
    EXPECT_NEAR(faller->position().x, -7.0f, 1e-4);
    EXPECT_NEAR(faller->position().y, 3.0f, 0.2f) << "moved there, then on by a step or two";
    EXPECT_NEAR(faller->rotation(), 90.0f, 1e-3);
    EXPECT_NEAR(t.position().z, 2.0f, 1e-6) << "depth stays as code set it";
    // Falling speeds are negative, so "less than" means faster downwards. A move that reset the
    // velocity would leave it close to zero and fail here.
    EXPECT_LT(faller->velocity().y, v.y) << "still falling, faster";
    // Rigidbody2D::setPosition moves both at once.
    faller->setPosition({4, 4});
    EXPECT_EQ(faller->position(), Vec2(4, 4));
    EXPECT_EQ(t.position().xy(), Vec2(4, 4));
}

TEST(Bodies, ValuesSetWhileOutOfTheWorldApplyWhenTheBodyJoins) {
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Hidden","active":false,"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D"}]}]})");
    auto* rb = w.comp<Rigidbody2D>("Hidden");
    EXPECT_FALSE(rb->inWorld());
    rb->setGravityScale(0);
    rb->setVelocity({2, 0});
    w.frames(1);
    w.find("Hidden")->setActive(true);
    EXPECT_TRUE(rb->inWorld());
    EXPECT_TRUE(w.comp<BoxCollider2D>("Hidden")->inWorld());
    w.runFor(1);
    // Velocity 2 for 1 s gives x = 2. If the gravity scale set while inactive had been lost, y
    // would be near -4.9 instead of 0.
    EXPECT_NEAR(rb->position().x, 2.0f, 0.05f);
    EXPECT_NEAR(rb->position().y, 0.0f, 1e-4);
    // Leaving and coming back keeps its motion.
    w.find("Hidden")->setActive(false);
    EXPECT_EQ(rb->velocity(), Vec2(2, 0));
    w.find("Hidden")->setActive(true);
    EXPECT_EQ(rb->velocity(), Vec2(2, 0));
}

TEST(Bodies, CollidersJoinTheNearestBodyAboveThemAndFallBackWhenItGoes) {
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Cart","components":[{"type":"Rigidbody2D","gravityScale":0,"velocity":[1,0]},{"type":"BoxCollider2D"}],
       "children":[{"name":"Flag","position":[0,2,0],"components":[{"type":"CircleCollider2D","radius":0.3}]}]}]})");
    auto* flag = w.comp<CircleCollider2D>("Flag");
    EXPECT_EQ(flag->attachedBody(), w.comp<Rigidbody2D>("Cart"));
    w.runFor(1);
    EXPECT_EQ(physics::overlapPoint({1, 2}), flag) << "the child rides with the body";
    EXPECT_NEAR(w.find("Flag")->transform().position().x, 1.0f, 0.02f);
    // Without the body the flag stays where it is, fixed in the world.
    destroy(w.comp<Rigidbody2D>("Cart"));
    // destroy does not promise removal on the spot, so a frame passes before the flag's new state
    // is read.
    w.frames(1);
    EXPECT_EQ(flag->attachedBody(), nullptr);
    EXPECT_TRUE(flag->inWorld());
    w.runFor(0.5);
    // Had the flag kept its old speed of 1, its centre would now be at x = 1.5, and a radius of
    // 0.3 would no longer cover x = 1.
    EXPECT_EQ(physics::overlapPoint({1, 2}), flag);
}
