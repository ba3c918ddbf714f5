// Light walls: a bullet or a laser shot breaks them, the way is open at once, the wall goes later.
#include "ObjectsFixture.h"
#include "objects/LightWallAnimation.h"
#include "objects/Projectile.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"

using namespace gr;

namespace {
// Checks that a bullet or a laser shot breaks a light wall, that the way opens at once, and that
// the wall object stays until its break has played out. WallWorld loads the fixture and steps one
// frame; push drives a runner to the right, so its x position tells whether the way is blocked,
// while fire sends a projectile the same way. The wall's own box collider being off is what counts
// as broken, so broken needs the wall to exist still.
struct WallWorld : test::World {
    WallWorld() { loadFixture("lightwall.json"); frames(1); }
    SceneObject* wall() { return find("LightWalls/Wall1"); }
    Rigidbody2D* runner() { return comp<Rigidbody2D>("Runner"); }
    /// One frame with the runner pushing right.
    void push() {
        // Set again each frame, because the contact with the intact wall takes the speed away.
        runner()->setVelocity({3, 0});
        frames(1);
    }
    Projectile* fire(const std::string& tmpl, Vec3 at) {
        SceneObject* o = spawn(tmpl, at);
        Projectile* p = o ? o->getComponent<Projectile>() : nullptr;
        if (p) p->Setup({1, 0, 0});
        return p;
    }
    bool broken() { return !wall()->getComponent<BoxCollider2D>()->enabled(); }
};
}  // namespace

TEST(LightWall, AnyProjectileBreaksItAndTheWayIsOpenAtOnce) {
    for (const char* tmpl : {"Bullet", "LaserShot"}) {
        SCOPED_TRACE(tmpl);
        WallWorld w;
        for (int f = 0; f < 60; ++f) w.push();
        float blockedAt = w.find("Runner")->transform().position().x;
        EXPECT_LT(blockedAt, 4.4f) << "the intact wall stops the body";
        // Held by Ref so that later checks can tell whether the projectile is still alive.
        Ref<Projectile> shot(w.fire(tmpl, {2, 0.7f, 0}));
        while (!w.broken() && w.time() < 4) w.push();
        ASSERT_TRUE(w.broken());
        const double brokeAt = w.time();
        EXPECT_EQ(w.find("LightWalls/Wall1/Glass"), nullptr) << "the rest of the wall goes at once";
        EXPECT_NE(w.find("LightWalls/Wall1/Shine"), nullptr) << "only the first child";
        EXPECT_TRUE(w.comp<AudioSource>("LightWalls/Wall1")->isPlaying());
        EXPECT_TRUE(w.comp<Animator>("LightWalls/Wall1")->getBool("WallBreakAnimBool"));
        ASSERT_TRUE(shot) << "the projectile is not stopped by the wall";
        // The wall keeps the projectile's first child, not the projectile's root object.
        EXPECT_EQ(w.comp<LightWallAnimation>("LightWalls/Wall1")->bullet.get(), shot->object().child(0));
        // The body walks through while the break still plays.
        for (int f = 0; f < 30; ++f) w.push();
        EXPECT_GT(w.find("Runner")->transform().position().x, 5.6f);
        ASSERT_TRUE(shot);
        EXPECT_GT(shot->transform().position().x, 5.5f);
        // Plays on to two frames before the 0.667 s are over, less the time already spent walking.
        // The wall must still be there, and the three frames that follow carry it just past the
        // end.
        w.runGameTime(0.667 - (w.time() - brokeAt) - 2 * w.dt);
        ASSERT_NE(w.wall(), nullptr);
        EXPECT_TRUE(w.comp<Animator>("LightWalls/Wall1")->getBool("WallBreakAnimBool"));
        w.runGameTime(3 * w.dt);
        EXPECT_EQ(w.wall(), nullptr);
    }
}

TEST(LightWall, TwoBulletsArrivingTogetherBreakItOnce) {
    WallWorld w;
    // Same x and the same distance above and below the middle, so both bullets reach the wall
    // together.
    w.fire("Bullet", {3.5f, 0.5f, 0});
    w.fire("Bullet", {3.5f, -0.5f, 0});
    while (!w.broken() && w.time() < 2) w.frames(1);
    ASSERT_TRUE(w.broken());
    // Time for a second break to show. Glass is gone by now, so Shine would be the first child it
    // takes.
    w.frames(2);
    EXPECT_NE(w.find("LightWalls/Wall1/Shine"), nullptr) << "a second break would have taken the next child";
}
