// Static lasers: the rhythm, the fixed aim, and what their shots do differently from bullets.
#include <set>

#include "GunHelpers.h"
#include "ObjectsFixture.h"
#include "StepProbe.h"
#include "objects/LaserBullet.h"
#include "objects/StaticLaserScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "player/PlayerCollisions.h"

using namespace gr;

namespace {
// Checks a laser that fires along a fixed line on a steady rhythm, and what its shots do to the
// things they meet. LaserWorld plays the whole gun: load leaves the character asleep, startPlay
// wakes it and attaches the probe that marks the first step, and playFor records each new shot's
// time and direction. Targets leaves the gun's cycle out and fires single shots from chosen
// places, so that each contact can be tested alone.
constexpr double kStep = 0.02;
constexpr double kDelta = 0.4;  // the fixture's shootDeltaTime

struct LaserWorld : test::World {
    std::set<uint64_t> seen;
    std::vector<double> shotTimes;
    std::vector<Vec3> shotDirs;
    test::StepProbe* probe = nullptr;

    void load() {
        loadFixture("laser.json");
        frames(2);
    }
    StaticLaserScript* laser() { return comp<StaticLaserScript>("Laser"); }
    void startPlay() {
        // Attached before the character wakes, so that the first recorded step can serve as time
        // zero.
        probe = find("Laser")->addComponent<test::StepProbe>();
        probe->watch = Ref<SceneObject>(find("Player0"));
        find("Player0")->setActive(true);
    }
    // Looks for new shots after each frame, so a shot's time is the end of the frame in which it
    // appeared. Shots are missed if frames are stepped in another way and the shot is gone before
    // the next call.
    void playFor(double seconds) {
        double end = time() + seconds;
        while (time() < end - 1e-9) {
            frames(1);
            for (LaserBullet* b : all<LaserBullet>()) {
                // Index and generation packed into one number, so a later shot with the same index
                // still counts as new.
                uint64_t key = (uint64_t(b->id().index) << 32) | b->id().generation;
                if (!seen.insert(key).second) continue;
                shotTimes.push_back(time());
                shotDirs.push_back(b->shootDir);
            }
        }
    }
};
}  // namespace

TEST(StaticLaser, FiresAtItsTargetOnItsOwnRhythm) {
    struct Case { double dt; } cases[] = {{0.001}, {1.0 / 60}};
    for (auto c : cases) {
        SCOPED_TRACE("frame time " + std::to_string(c.dt));
        LaserWorld w;
        w.dt = c.dt;
        w.load();
        // The reference in the level data must not survive loading; the cannon's rule of picking
        // the character applies here too.
        EXPECT_EQ(w.laser()->player.get(), w.find("Player0")) << "the level's value is replaced";
        EXPECT_FALSE(w.find("Laser")->getComponent<BoxCollider2D>()->isTrigger());
        Animator* anim = w.find("Laser")->getComponent<Animator>();
        w.startPlay();
        double animOn = -1;
        // Room for four shots: one every 0.567 s puts the fourth at about 2.27 s, and the largest
        // allowed gaps still keep it under 2.5 s.
        double end = w.time() + 3.0;
        while (w.time() < end) {
            // Asks for one frame's time, so the flag and the sound are looked at after each single
            // frame while shots are still collected.
            w.playFor(c.dt);
            if (animOn < 0 && anim->getBool("StaticLaserAnimBool")) animOn = w.time();
            EXPECT_FALSE(w.comp<AudioSource>("Laser")->isPlaying()) << "a shot makes no sound of its own";
        }
        EXPECT_TRUE(w.find("Laser")->getComponent<BoxCollider2D>()->isTrigger());
        const double t0 = w.probe->steps.at(0), slack = 2 * c.dt + 1e-6;
        ASSERT_GE(w.shotTimes.size(), 4u);
        EXPECT_GE(animOn - t0, kDelta - 1e-6);
        EXPECT_LE(animOn - t0, kDelta + slack);
        EXPECT_GE(w.shotTimes[0] - t0, kDelta + 0.167 - 1e-6);
        EXPECT_LE(w.shotTimes[0] - t0, kDelta + 0.167 + slack);
        for (size_t i = 1; i < w.shotTimes.size(); ++i) {
            double gap = w.shotTimes[i] - w.shotTimes[i - 1];
            // Pause plus charge, 0.4 + 0.167 = 0.567 s. Unlike the cannon's, this gap has no extra
            // time after the shot.
            EXPECT_GE(gap, kDelta + 0.167 - 1e-6) << "shot " << i;
            EXPECT_LE(gap, kDelta + 0.167 + kStep + 2 * c.dt + 1e-6) << "shot " << i;
        }
        // Always at the target, never at the character standing off the line.
        for (Vec3 d : w.shotDirs) EXPECT_EQ(d, (Vec3{0, 1, 0}));
        EXPECT_EQ(w.find("Laser")->transform().rotation(), Quat::identity()) << "a static laser never turns";
    }
}

TEST(StaticLaser, DeathDuringTheCycleStopsIt) {
    LaserWorld w;
    w.load();
    w.startPlay();
    // Lands inside the charge: the pause ends at 0.4 s and the shot would come at 0.567 s.
    w.playFor(kDelta + 0.05);
    w.find("Player0")->getComponent<PlayerCollisions>()->isAlive = false;
    w.playFor(3.0);
    EXPECT_TRUE(w.shotTimes.empty());
    // The flag stays off after the death, so no new cycle can begin.
    EXPECT_FALSE(w.laser()->shootBool);
}

TEST(StaticLaser, AShotReturnedThroughPortalsDestroysItsOwnLaser) {
    LaserWorld w;
    w.load();
    // The shot flies straight up into the portal at y = 3 and comes out at y = -4 still going up,
    // which brings it back to the laser from below.
    test::addTriggerBox(w.eng.scene(), "P1", "Portal1", {0, 3, 0});
    test::addTriggerBox(w.eng.scene(), "P2", "Portal2", {0, -4, 0});
    w.laser()->shootDeltaTime = 1.0f;  // no second shot before the first has done its work
    w.startPlay();
    // Just past the first shot, which comes at 1.0 + 0.167 s with the longer pause set above.
    w.playFor(1.0 + 0.167 + 0.05);
    ASSERT_EQ(w.shotTimes.size(), 1u);
    while (w.find("Laser") && w.find("Laser")->getComponent<SpriteRenderer>()->enabled() && w.time() < 3) w.playFor(w.dt);
    ASSERT_TRUE(w.find("Laser"));
    EXPECT_TRUE(w.find("Laser/LaserExplosion")->activeSelf());
    w.playFor(0.45);
    EXPECT_EQ(w.find("Laser"), nullptr);
    w.playFor(2.0);
    EXPECT_EQ(w.shotTimes.size(), 1u) << "a removed laser fires no more";
}

namespace {
// A scene of things to hit. Tests place a shot themselves, which makes its path and its age on
// contact a matter of the starting point.
struct Targets : test::World {
    Targets() { loadFixture("targets.json"); frames(1); }
    LaserBullet* fire(Vec3 at, Vec3 dir) {
        SceneObject* o = spawn("LaserShot", at);
        LaserBullet* b = o ? o->getComponent<LaserBullet>() : nullptr;
        if (!b) return nullptr;
        // Starts the shot's own timed sequence by hand, as no gun fires it here, and then gives it
        // its direction.
        b->start(b->beginShooting());
        b->Setup(dir);
        return b;
    }
    bool gone(const char* name) { return find(name) == nullptr; }
};
}  // namespace

TEST(LaserShotContacts, WallsSlopesAndSawsEndTheShotAndStay) {
    struct Case { const char* target; Vec3 from; Vec3 dir; bool sawSound; } cases[] = {
        {"Wall", {7, 0, 0}, {1, 0, 0}, false},
        {"Slope", {0, 7, 0}, {0, 1, 0}, false},
        {"Saw", {-7, 0, 0}, {-1, 0, 0}, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.target);
        Targets w;
        // Counted before the shot is made, so that a burst left by the contact would raise the
        // number.
        size_t models = w.countTagged("SmallExplObject");
        // The Ref turns false when the shot is destroyed, which is what ends the loop below.
        Ref<LaserBullet> shot(w.fire(c.from, c.dir));
        ASSERT_TRUE(shot);
        while (shot && w.time() < 2) w.frames(1);
        EXPECT_FALSE(shot);
        // The loop would also end at its 2 s limit, so this makes sure that the contact ended the
        // shot.
        EXPECT_LT(w.time(), 1.0);
        EXPECT_FALSE(w.gone(c.target));
        EXPECT_EQ(w.countTagged("SmallExplObject"), models) << "no burst";
        // Looked at in each case, so a wall or a slope must leave the saw silent.
        EXPECT_EQ(w.comp<AudioSource>("Saw")->isPlaying(), c.sawSound);
    }
}

TEST(LaserShotContacts, PortalsPassTheShotOnInBothDirections) {
    struct Case { const char* exit; Vec3 from; Vec3 dir; } cases[] = {
        {"Portal2", {-3, -10, 0}, {1, 0, 0}}, {"Portal1", {20, 17, 0}, {0, 1, 0}}};
    for (auto c : cases) {
        SCOPED_TRACE(std::string("out of ") + c.exit);
        Targets w;
        Ref<LaserBullet> shot(w.fire(c.from, c.dir));
        Vec3 exit = w.find(c.exit)->transform().position();
        w.runGameTime(0.6);
        ASSERT_TRUE(shot);
        Vec3 p = shot->transform().position() - exit;
        // The cross product of the offset from the exit and the direction is zero when the shot is
        // on the line through the exit along its flight. For a flight along +x it is simply -p.y.
        EXPECT_NEAR(p.x * c.dir.y - p.y * c.dir.x, 0.0f, 0.01f) << "on the exit portal's line";
        // The dot product is the distance flown past the exit; it would be negative if the shot
        // were still on its way there.
        EXPECT_GT(p.x * c.dir.x + p.y * c.dir.y, 1.5f) << "and beyond it";
        EXPECT_EQ(shot->shootDir, c.dir);
    }
}

TEST(LaserShotContacts, GunsAreSparedWhileYoungAndDestroyedLater) {
    {
        Targets w;
        // Starts 3 units nearer than the shot in the second block, so it meets the gun at a
        // younger age and has to pass through it unharmed.
        Ref<LaserBullet> shot(w.fire({0, -20, 0}, {0, 1, 0}));
        w.runGameTime(0.3);
        ASSERT_FALSE(w.gone("Gun"));
        EXPECT_TRUE(w.find("Gun")->getComponent<SpriteRenderer>()->enabled());
        EXPECT_TRUE(shot);
    }
    {
        // The same flight from further back: the extra 3 units make the shot old enough on contact
        // to destroy the gun.
        Targets w;
        Ref<LaserBullet> shot(w.fire({0, -23, 0}, {0, 1, 0}));
        auto shown = [&] { return w.find("Gun") && w.find("Gun")->getComponent<SpriteRenderer>()->enabled(); };
        while (shown() && w.time() < 2) w.frames(1);
        // Tells a hidden gun from a loop that ran out of time.
        ASSERT_LT(w.time(), 2);
        ASSERT_FALSE(w.gone("Gun")) << "hidden first, removed later";
        EXPECT_TRUE(w.find("Gun/GunExplosion")->activeSelf());
        ASSERT_TRUE(shot);
        // After the hit the shot's object lives on while its first child, which carries the
        // collider and the sprite, is switched off. It can no longer hit or be seen, and it is
        // gone by the time the gun is.
        SceneObject* body = shot->object().child(0);
        EXPECT_FALSE(body->getComponent<BoxCollider2D>()->enabled());
        EXPECT_FALSE(body->getComponent<SpriteRenderer>()->enabled());
        // Both removals fall within this time, so the gun and the shot are checked together.
        w.runGameTime(0.45);
        EXPECT_TRUE(w.gone("Gun"));
        EXPECT_FALSE(shot);
    }
}
