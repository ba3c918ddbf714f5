// Cannons: aiming, the firing rhythm, what a shot makes, and stopping when the character dies.
#include <cmath>
#include <set>

#include "GunHelpers.h"
#include "ObjectsFixture.h"
#include "StepProbe.h"
#include "objects/Bullet.h"
#include "objects/Cannon.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "player/PlayerCollisions.h"

using namespace gr;

namespace {
// Plays a cannon's cycle of pause, charge and shot in a fixture scene and checks its timing, its
// aim, the bullets it makes and what ends it. CannonWorld's load leaves the character inactive;
// startPlay then wakes one and attaches a probe whose first recorded step is the zero point of the
// timing checks. Shots are noticed by looking for new bullets after each frame, so time has to
// pass through frameAndCollect or playFor for them to be counted.
constexpr double kStep = 0.02;
constexpr double kDelta = 0.5;  // the fixture's shootDeltaTime

// A copy of the bullet's state from the frame it was first seen, so the checks still hold after it
// has flown on or been destroyed.
struct Shot {
    double time;
    Vec3 position;  // where it was when first seen (the frame it was made)
    Vec3 dir;
    float angle;    // its z rotation
    Vec3 firePoint; // the cannon's fire point at that moment
};

struct CannonWorld : test::World {
    // Keys of the bullets already recorded; without them a bullet would be counted again in each
    // frame it lives.
    std::set<uint64_t> seen;
    std::vector<Shot> shots;
    test::StepProbe* probe = nullptr;

    void load() {
        loadFixture("cannon.json");
        frames(2);  // the build stage: the character is still inactive
    }
    SceneObject* cannon() { return find("Cannon"); }
    Cannon* gun() { return comp<Cannon>("Cannon"); }
    void startPlay(const char* character = "Player0") {
        // The probe is attached before the character wakes, so it is in place for the first step
        // of play.
        probe = cannon()->addComponent<test::StepProbe>();
        probe->watch = Ref<SceneObject>(find(character));
        find(character)->setActive(true);
    }
    void frameAndCollect() {
        frames(1);
        for (Bullet* b : all<Bullet>()) {
            // Index in the upper 32 bits, generation in the lower: index 5, generation 2 gives
            // 0x500000002. The generation keeps apart bullets that have the same index.
            uint64_t key = (uint64_t(b->id().index) << 32) | b->id().generation;
            if (!seen.insert(key).second) continue;
            // The fire point goes when the cannon is removed; a bullet first seen after that gets
            // a zero vector instead.
            shots.push_back({time(), b->transform().position(), b->shootDir, b->transform().eulerAngles().z,
                             find("Cannon/FirePoint") ? find("Cannon/FirePoint")->transform().position() : Vec3{}});
        }
    }
    // Plays whole frames until the time is reached, so it may overrun by part of a frame. The 1e-9
    // stops a rounding error in the clock from adding a frame. Zero or negative seconds play
    // nothing.
    void playFor(double seconds) {
        double end = time() + seconds;
        while (time() < end - 1e-9) frameAndCollect();
    }
    // Gives -1 until the probe has recorded a step, so callers need at least one step of play
    // first.
    double firstStep() const { return probe && !probe->steps.empty() ? probe->steps.front() : -1; }
};
}  // namespace

TEST(Cannon, FirstShotAndRhythmFollowTheCycle) {
    // One frame time far shorter than the 0.02 s physics step, and one close to it, so the rhythm
    // must not depend on how frames and steps fall together.
    struct Case { double dt; } cases[] = {{0.001}, {1.0 / 60}};
    for (auto c : cases) {
        SCOPED_TRACE("frame time " + std::to_string(c.dt));
        CannonWorld w;
        w.dt = c.dt;
        w.load();
        Animator* anim = w.cannon()->getComponent<Animator>();
        SceneObject* particles = w.find("Cannon/Particles");
        w.startPlay();
        double animOn = -1, particlesOff = -1;
        // Long enough for three shots: the first comes at about 0.5 + 0.75 = 1.25 s, the next ones
        // about 1.442 s apart, near 2.7 s and 4.1 s.
        double end = w.time() + 6.5;
        while (w.time() < end) {
            size_t before = w.shots.size();
            w.frameAndCollect();
            if (animOn < 0 && anim->getBool("CannonAnimBool")) animOn = w.time();
            // True in one frame only, the one in which the count goes from 0 to 1.
            if (w.shots.size() > before && w.shots.size() == 1) {
                // The frame of the first shot: muzzle effect on, sound playing, charge over.
                EXPECT_TRUE(particles->activeSelf());
                EXPECT_TRUE(w.comp<AudioSource>("Cannon")->isPlaying());
                EXPECT_FALSE(anim->getBool("CannonAnimBool"));
            }
            if (w.shots.size() == 1 && particlesOff < 0 && !particles->activeSelf()) particlesOff = w.time();
        }
        // Events are seen at frame ends, so each may show up to two frames late; at 1/60 s that
        // allows about 0.033 s.
        const double t0 = w.firstStep(), slack = 2 * c.dt + 1e-6;
        ASSERT_GE(t0, 0);
        ASSERT_GE(w.shots.size(), 3u);
        // If the flag was never seen, animOn is still -1 and this lower limit fails.
        EXPECT_GE(animOn - t0, kDelta - 1e-6);
        EXPECT_LE(animOn - t0, kDelta + slack);
        EXPECT_GE(w.shots[0].time - t0, kDelta + 0.75 - 1e-6);
        EXPECT_LE(w.shots[0].time - t0, kDelta + 0.75 + slack);
        EXPECT_GE(particlesOff - w.shots[0].time, 0.192 - 1e-6);
        EXPECT_LE(particlesOff - w.shots[0].time, 0.192 + slack);
        for (size_t i = 1; i < w.shots.size(); ++i) {
            double gap = w.shots[i].time - w.shots[i - 1].time;
            // The 0.942 is the 0.75 s charge plus the 0.192 s the muzzle effect stays on, so the
            // next pause starts after both: 0.5 + 0.942 = 1.442 s. The upper limit adds one
            // physics step and three frames.
            EXPECT_GE(gap, kDelta + 0.942 - 1e-6) << "shot " << i;
            EXPECT_LE(gap, kDelta + 0.942 + kStep + 3 * c.dt + 1e-6) << "shot " << i;
        }
    }
}

TEST(Cannon, TurnsByTheBlendFactorPerStepUntilTheBarrelFacesTheCharacter) {
    CannonWorld w;
    w.dt = kStep;  // one physics step per frame
    w.load();
    auto* col = w.cannon()->getComponent<BoxCollider2D>();
    EXPECT_FALSE(col->isTrigger()) << "the build stage keeps the scene's collider mode";
    EXPECT_EQ(w.cannon()->transform().rotation(), Quat::identity());
    w.startPlay();
    w.frames(1);
    EXPECT_TRUE(col->isTrigger());
    // The character stands 3 right of and 4 above the cannon, a 3-4-5 triangle, which gives the
    // barrel direction (0.6, 0.8) checked at the end.
    EXPECT_EQ(w.gun()->diff, (Vec3{3, 4, 0}));
    EXPECT_FLOAT_EQ(w.gun()->aimAngle, std::atan2(4.0f, 3.0f));
    // One blend step from 0 towards the target angle: a normalised blend of two z rotations
    // lands at 2 * atan2(t sin(a/2), (1 - t) + t cos(a/2)).
    const double target = std::atan2(4.0, 3.0) * 57.29578 + 90, t = 2 * kStep;
    const double half = target * kDegToRad / 2;
    const double expected = 2 * std::atan2(t * std::sin(half), (1 - t) + t * std::cos(half)) * kRadToDeg;
    EXPECT_NEAR(w.cannon()->transform().eulerAngles().z, expected, 1e-3);
    w.frames(1);
    EXPECT_GT(w.cannon()->transform().eulerAngles().z, expected + 1);
    // Each step leaves about 0.96 of the remaining angle near the end, and 0.96 to the power of
    // 400 is below one millionth.
    w.frames(400);  // the blend closes in exponentially
    Vec3 barrel = w.cannon()->transform().up() * -1.0f;
    EXPECT_NEAR(barrel.x, 0.6f, 1e-3f);
    EXPECT_NEAR(barrel.y, 0.8f, 1e-3f);
}

TEST(Cannon, ShotStartsAtTheFirePointAimedFromTheCentreWhereTheCharacterIsNow) {
    CannonWorld w;
    w.load();
    // Below the cannon, so that bullets leave the barrel away from the cannon itself; the slow turn
    // keeps the barrel well off the character's direction at the shots.
    w.gun()->rotationSpeed = 0.05f;
    w.find("Player0")->transform().setPosition({2, -4, 0});
    w.startPlay();
    // Ends between the first shot at about 1.25 s and the second at about 2.7 s. The 1.5 s played
    // further down reaches the second but not the third.
    w.playFor(1.4);
    ASSERT_EQ(w.shots.size(), 1u);
    const Shot& s = w.shots[0];
    EXPECT_NEAR(s.position.x, s.firePoint.x, 1e-4f);
    EXPECT_NEAR(s.position.y, s.firePoint.y, 1e-4f);
    EXPECT_GT(std::fabs(s.firePoint.x), 0.01f) << "the barrel has started to turn";
    const float inv = 1.0f / std::sqrt(20.0f);
    // The direction is the character's offset from the cannon's centre, (2, -4) divided by
    // sqrt(20), about (0.447, -0.894). Aiming from the turned fire point would give other numbers.
    EXPECT_NEAR(s.dir.x, 2 * inv, 1e-5f);
    EXPECT_NEAR(s.dir.y, -4 * inv, 1e-5f);
    // Its nose (+y) points along the flight: angle - 90 degrees.
    EXPECT_NEAR(s.angle, std::atan2(-4 * inv, 2 * inv) * 57.29578f + 360 - 90, 1e-3f);

    // Mirrored to the other side between the shots, so a direction kept from the first shot would
    // show in the sign of x.
    w.find("Player0")->transform().setPosition({-2, -4, 0});
    w.playFor(1.5);
    ASSERT_EQ(w.shots.size(), 2u);
    EXPECT_NEAR(w.shots[1].dir.x, -2 * inv, 1e-5f);
    EXPECT_NEAR(w.shots[1].dir.y, -4 * inv, 1e-5f);

    // It flies straight at its speed.
    Bullet* second = nullptr;
    for (Bullet* b : w.all<Bullet>())
        if (b->shootDir.x < 0) second = b;
    ASSERT_TRUE(second);
    Vec3 p0 = second->transform().position();
    double t0 = w.time();
    w.frames(30);
    Vec3 moved = second->transform().position() - p0;
    // Uses the clock's real advance, so the check holds for whatever frame time the world has.
    const double travelled = second->moveSpeed * (w.time() - t0);
    EXPECT_NEAR(moved.x, -2 * inv * travelled, 1e-3);
    EXPECT_NEAR(moved.y, -4 * inv * travelled, 1e-3);
}

TEST(Cannon, AimsAtTheCharacterOfTheStoredSkin) {
    struct Case { int skin; const char* character; bool stored; } cases[] = {
        {0, "Player0", false}, {1, "Player1", true}, {0, "Player0", true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.character);
        CannonWorld w;
        // Stored before loading, since the cannon has already picked its character when load
        // returns. Without a stored value the pick is Player0.
        if (c.stored) w.eng.prefs().setInt("Skin", c.skin);
        w.load();
        EXPECT_EQ(w.gun()->player.get(), w.find(c.character));
        EXPECT_TRUE(w.gun()->shootBool);
        // The other character coming alive does not wake the cannon.
        w.find(c.skin == 0 ? "Player1" : "Player0")->setActive(true);
        w.playFor(2.0);
        EXPECT_TRUE(w.shots.empty());
        EXPECT_EQ(w.cannon()->transform().rotation(), Quat::identity());
    }
}

TEST(Cannon, ASkinWithoutACharacterLeavesTheCannonIdle) {
    CannonWorld w;
    // The fixture has no character for this skin, so the cannon's reference stays empty and an
    // error is traced.
    w.eng.prefs().setInt("Skin", 4);
    w.eng.trace().setQuiet(true);
    w.load();
    EXPECT_FALSE(w.gun()->player);
    EXPECT_TRUE(w.eng.trace().seen("error"));
    w.find("Player0")->setActive(true);
    w.playFor(2.0);
    EXPECT_TRUE(w.shots.empty());
}

TEST(Cannon, DeathStopsTheCycleAndTheTurning) {
    struct Case { const char* when; double at; size_t shotsBefore; } cases[] = {
        {"during the pause", kDelta * 0.5, 0},
        {"during the charge", kDelta + 0.4, 0},
        {"after a shot", kDelta + 0.75 + 0.1, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.when);
        CannonWorld w;
        w.load();
        w.startPlay();
        w.frameAndCollect();
        // Each case's time counts from the first step of play, so the time already spent since
        // then is taken off. The frame played just before lets the probe record that step; without
        // it firstStep would give -1.
        w.playFor(c.at - (w.time() - w.firstStep()));
        ASSERT_EQ(w.shots.size(), c.shotsBefore);
        w.find("Player0")->getComponent<PlayerCollisions>()->isAlive = false;
        // One frame for the cannon to notice the death before its rotation is taken as the frozen
        // one.
        w.frames(1);
        Quat frozen = w.cannon()->transform().rotation();
        // Moved so that a cannon still aiming would have to turn.
        w.find("Player0")->transform().setPosition({-6, 1, 0});
        // Longer than two full cycles of 1.442 s, so a cycle still running would have fired.
        w.playFor(4.0);
        EXPECT_EQ(w.shots.size(), c.shotsBefore);
        EXPECT_EQ(w.cannon()->transform().rotation(), frozen);
        EXPECT_FALSE(w.gun()->shootBool) << "a stopped cycle never re-arms";
    }
}

TEST(Cannon, ItsOwnBulletComingBackThroughPortalsDestroysIt) {
    CannonWorld w;
    w.load();
    w.gun()->rotationSpeed = 20;  // faces the character long before the first shot
    // Both portals lie on the line through the cannon towards the character at (3, 4), each 3
    // units from it on opposite sides. The shot enters the first, leaves the second still flying
    // up and right, and so meets its own cannon.
    test::addTriggerBox(w.eng.scene(), "P1", "Portal1", {1.8f, 2.4f, 0});
    test::addTriggerBox(w.eng.scene(), "P2", "Portal2", {-1.8f, -2.4f, 0});
    w.startPlay();
    w.playFor(kDelta + 0.75 + 0.05);
    ASSERT_EQ(w.shots.size(), 1u);
    // A cannon already removed counts as not shown, so the waiting loop ends instead of reading a
    // null object.
    auto shown = [&] { return w.cannon() && w.cannon()->getComponent<SpriteRenderer>()->enabled(); };
    while (shown() && w.time() < 4) w.frameAndCollect();
    ASSERT_TRUE(w.cannon()) << "hidden first, removed later";
    EXPECT_TRUE(w.find("Cannon/Explosion")->activeSelf());
    w.playFor(0.45);
    EXPECT_EQ(w.find("Cannon"), nullptr);
    w.playFor(2.5);
    EXPECT_EQ(w.shots.size(), 1u) << "a removed cannon fires no more";
}
