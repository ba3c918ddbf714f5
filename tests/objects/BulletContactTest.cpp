// What a cannon bullet does to what it meets: bursts, removals, portals and guns.
#include "ObjectsFixture.h"
#include "objects/Bullet.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "player/PlayerCollisions.h"

using namespace gr;

namespace {
struct Targets : test::World {
    Targets() { loadFixture("targets.json"); frames(1); }
    /// A bullet at `at` flying along `dir`, set up as a cannon does; the gun owning its first
    /// 0.02 s is `owner` (the bullet itself when null).
    Bullet* fire(Vec3 at, Vec3 dir, Behaviour* owner = nullptr) {
        SceneObject* o = spawn("Bullet", at);
        Bullet* b = o ? o->getComponent<Bullet>() : nullptr;
        if (!b) return nullptr;
        (owner ? owner : b)->start(b->beginShooting());
        b->Setup(dir);
        return b;
    }
    bool gone(const char* name) { return find(name) == nullptr; }
};

// The tests' sign of a burst: collider and sprite of the first child are both off while the bullet
// object itself still exists.
bool bodyHidden(Bullet* b) {
    SceneObject* body = b->object().child(0);
    return !body->getComponent<BoxCollider2D>()->enabled() && !body->getComponent<SpriteRenderer>()->enabled();
}
}  // namespace

TEST(BulletContacts, WallBurstsTheBulletAndLeavesTheWall) {
    Targets w;
    // The Ref turns false once the bullet is destroyed, so it can be tested after frames have run,
    // where a plain pointer would dangle.
    Ref<Bullet> b(w.fire({7, 0, 0}, {1, 0, 0}));
    ASSERT_TRUE(b);
    // Objects with this tag that are already in the scene are counted first, so the burst's copy
    // shows as exactly one more.
    size_t models = w.countTagged("SmallExplObject");
    while (b && !bodyHidden(b.get()) && w.time() < 2) w.frames(1);
    ASSERT_TRUE(b) << "the bullet must burst, not vanish";
    ASSERT_TRUE(bodyHidden(b.get()));
    const double burstAt = w.time();
    EXPECT_EQ(w.countTagged("SmallExplObject"), models + 1) << "one explosion copy";
    ASSERT_TRUE(b->smallExplInstance);
    Vec3 boom = b->smallExplInstance->transform().position();
    EXPECT_NEAR(boom.x, b->object().child(0)->transform().position().x, 0.2f);
    EXPECT_EQ(b->smallExplInstance->transform().rotation(), Quat::identity());
    // Still flying, but meets nothing more.
    float x = b->transform().position().x;
    w.frames(3);
    EXPECT_GT(b->transform().position().x, x);
    // The model has played out and turned see-through; its copy plays from the start, visibly.
    EXPECT_EQ(w.find("SmallExpl")->getComponent<SpriteRenderer>()->color().a, 0.0f);
    ASSERT_TRUE(b->smallExplInstance);
    EXPECT_EQ(b->smallExplInstance->getComponent<SpriteRenderer>()->color().a, 1.0f);
    // A burst bullet lasts 0.247 s. The time already run is taken off, and the checks fall about
    // two steps before that moment and one step after it.
    w.runGameTime(0.247 - (w.time() - burstAt) - 2 * w.dt);
    EXPECT_TRUE(b);
    w.runGameTime(3 * w.dt);
    EXPECT_FALSE(b);
    EXPECT_EQ(w.countTagged("SmallExplObject"), models);
    EXPECT_FALSE(w.gone("Wall"));
}

TEST(BulletContacts, ABurstShowsTheGunsShakeOnlyWhileItsCharacterRuns) {
    for (bool alive : {true, false}) {
        SCOPED_TRACE(alive ? "running" : "after the run");
        Targets w;
        SceneObject& shake = w.eng.scene().createObject("Shake");
        shake.setActive(false);
        SceneObject& runner = w.eng.scene().createObject("Runner");
        // Both passes fire the same shot and differ only in this flag, so the shake's state can
        // come from nothing else.
        runner.addComponent<PlayerCollisions>()->isAlive = alive;
        Ref<Bullet> b(w.fire({7, 0, 0}, {1, 0, 0}));
        ASSERT_TRUE(b);
        b->burstShake = Ref<SceneObject>(&shake);
        b->target = Ref<SceneObject>(&runner);
        while (b && !bodyHidden(b.get()) && w.time() < 2) w.frames(1);
        ASSERT_TRUE(b && bodyHidden(b.get())) << "the bullet must burst";
        EXPECT_EQ(shake.activeSelf(), alive);
    }
}

TEST(BulletContacts, SlopesAndSawsAreRemovedAtOnceAndTheBulletBursts) {
    struct Case { const char* target; Vec3 from; Vec3 dir; } cases[] = {
        {"Slope", {0, 7, 0}, {0, 1, 0}}, {"Saw", {-7, 0, 0}, {-1, 0, 0}}};
    for (auto c : cases) {
        SCOPED_TRACE(c.target);
        Targets w;
        Ref<Bullet> b(w.fire(c.from, c.dir));
        while (!w.gone(c.target) && w.time() < 2) w.frames(1);
        ASSERT_TRUE(w.gone(c.target));
        ASSERT_TRUE(b);
        // The loop leaves at the first frame without the target, so the burst must have begun by
        // then and the bullet must still exist.
        EXPECT_TRUE(bodyHidden(b.get())) << "removed in the same frame as the burst began";
        EXPECT_TRUE(b->smallExplInstance);
        // Longer than the 0.247 s a burst bullet lasts.
        w.runGameTime(0.3);
        EXPECT_FALSE(b);
    }
}

TEST(BulletContacts, PortalsPassTheBulletOnInBothDirections) {
    struct Case { const char* enter; const char* exit; Vec3 from; Vec3 dir; } cases[] = {
        {"Portal1", "Portal2", {-3, -10, 0}, {1, 0, 0}},
        {"Portal2", "Portal1", {20, 17, 0}, {0, 1, 0}}};
    for (auto c : cases) {
        SCOPED_TRACE(std::string("into ") + c.enter);
        Targets w;
        Ref<Bullet> b(w.fire(c.from, c.dir));
        Vec3 exit = w.find(c.exit)->transform().position();
        // Fly until the bullet is past the exit portal along its direction.
        bool arrived = false;
        // The cap of 120 frames ends the flight if the bullet never comes out, and the test of b
        // ends it if the bullet is destroyed on the way.
        for (int f = 0; f < 120 && b; ++f) {
            w.frames(1);
            Vec3 p = b->transform().position() - exit;
            // The first term is the sideways distance from the line through the exit, the second
            // the distance past it. Flying along (1,0), an offset of (1.6,0) gives 0 and 1.6 and
            // counts as arrived; (1.6,0.5) is 0.5 off the line and does not.
            if (std::fabs(p.x * c.dir.y - p.y * c.dir.x) < 0.01f && p.x * c.dir.x + p.y * c.dir.y > 1.5f) {
                arrived = true;
                break;
            }
        }
        ASSERT_TRUE(b);
        EXPECT_TRUE(arrived) << "at " << b->transform().position().x << "," << b->transform().position().y;
        EXPECT_EQ(b->shootDir, c.dir);
        EXPECT_FALSE(bodyHidden(b.get()));
        EXPECT_TRUE(b->teleportWaited);
    }
}

TEST(BulletContacts, AGunIsSparedForTheFirstStepsAndDestroyedLater) {
    // Made inside the gun: the contact begins while the bullet is younger than 0.02 s.
    {
        Targets w;
        Ref<Bullet> b(w.fire({0, -20, 0}, {0, 1, 0}));
        w.runGameTime(0.5);
        ASSERT_FALSE(w.gone("Gun"));
        EXPECT_TRUE(w.find("Gun")->getComponent<SpriteRenderer>()->enabled());
        EXPECT_FALSE(w.find("Gun/GunExplosion")->activeSelf());
        EXPECT_TRUE(b) << "the bullet flies on";
    }
    // From a little way off: it hits when it is older.
    {
        Targets w;
        Ref<Bullet> b(w.fire({0, -22, 0}, {0, 1, 0}));
        // The gun is looked up afresh each time, since it may have been destroyed and its renderer
        // must not be read then.
        auto shown = [&] { return w.find("Gun") && w.find("Gun")->getComponent<SpriteRenderer>()->enabled(); };
        while (shown() && w.time() < 2) w.frames(1);
        ASSERT_LT(w.time(), 2);
        ASSERT_FALSE(w.gone("Gun")) << "hidden first, removed later";
        const double hitAt = w.time();
        EXPECT_TRUE(w.find("Gun/GunExplosion")->activeSelf());
        ASSERT_TRUE(b);
        EXPECT_TRUE(bodyHidden(b.get()));
        // While shootBegin is true the bullet spares guns; it was cleared once the first 0.02 s
        // had passed, which is why this hit counted.
        EXPECT_FALSE(b->shootBegin);
        // The gun is removed 0.417 s after the hit, later than the bullet with its 0.247 s, so
        // both are gone at the last checks.
        w.runGameTime(0.417 - (w.time() - hitAt) - 2 * w.dt);
        EXPECT_FALSE(w.gone("Gun"));
        w.runGameTime(3 * w.dt);
        EXPECT_TRUE(w.gone("Gun"));
        // Searched by bare name rather than by path, so an explosion left behind without its
        // parent would be found.
        EXPECT_EQ(w.find("GunExplosion"), nullptr) << "the explosion object goes with its gun";
        EXPECT_FALSE(b);
    }
}

TEST(BulletContacts, ABulletWhoseGunIsGoneWithinTheFirstStepsNeverDestroysGuns) {
    Targets w;
    // The owner of beginShooting stands in for the firing cannon; it is removed at once.
    SceneObject* cannon = &w.eng.scene().createObject("FiringCannon");
    auto* owner = cannon->addComponent<test::Owner>();
    Ref<Bullet> b(w.fire({0, -23, 0}, {0, 1, 0}, owner));
    // No frame runs between the shot and this removal, so the coroutine is cut off before its 0.02
    // s are up and shootBegin stays true for the whole flight.
    destroyImmediate(cannon);
    w.runGameTime(1.0);
    ASSERT_FALSE(w.gone("Gun"));
    EXPECT_TRUE(w.find("Gun")->getComponent<SpriteRenderer>()->enabled());
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->shootBegin);
}

TEST(BulletContacts, OtherTagsAndSolidsWithoutATagAreIgnored) {
    struct Case { const char* target; Vec3 from; Vec3 dir; } cases[] = {
        {"Coin", {-10, 8, 0}, {0, 1, 0}}, {"Block", {-12, -10, 0}, {1, 0, 0}}};
    for (auto c : cases) {
        SCOPED_TRACE(c.target);
        Targets w;
        Ref<Bullet> b(w.fire(c.from, c.dir));
        w.runGameTime(1.0);
        ASSERT_TRUE(b);
        EXPECT_FALSE(bodyHidden(b.get()));
        EXPECT_FALSE(w.gone(c.target));
        EXPECT_FALSE(b->smallExplInstance);
    }
}

TEST(BulletContacts, ABulletThatMeetsNothingIsRemovedFiveSecondsAfterSetup) {
    Targets w;
    Ref<Bullet> b(w.fire({30, -30, 0}, {0, -1, 0}));
    // No frame has run since Setup, so t0 is the start of the five seconds.
    const double t0 = w.time();
    w.runGameTime(5.0 - 2 * w.dt);
    EXPECT_TRUE(b);
    // The tiny extra keeps rounding in the summed frame times from ending the run just short of
    // five seconds, and one more frame leaves room for the removal.
    w.runGameTime(2 * w.dt + 1e-6);
    w.frames(1);
    EXPECT_FALSE(b);
    EXPECT_LE(w.time() - t0, 5.0 + 2 * w.dt);
}
