// Speed boosters: the doubled factor for half a second, overlapping dashes, the dash effect.
#include "ObjectsFixture.h"
#include "objects/SpeedBooster.h"
#include "platform/render/Animator.h"
#include "player/PlayerController.h"

using namespace gr;

namespace {
struct BoosterWorld : test::World {
    // The skin has to be stored before the fixture loads for the scene to pick its character by
    // it; -1 leaves the key unset.
    explicit BoosterWorld(int storedSkin = -1) {
        if (storedSkin >= 0) eng.prefs().setInt("Skin", storedSkin);
        loadFixture("booster.json");
        frames(1);
    }
    float boost(const char* hero) { return comp<PlayerController>(hero)->boost; }
    // Only sets the position; the touch is noticed when frames run afterwards.
    void moveTo(const char* what, Vec3 p) { find(what)->transform().setPosition(p); }
    /// Frames until `hero`'s factor differs from `from`; the time it changed, or -1.
    double untilChange(const char* hero, float from, double limit = 1) {
        // Steps one frame at a time, so the returned time is that of the first frame showing the
        // change; the limit keeps a booster that does nothing from hanging the test.
        double end = time() + limit;
        while (time() < end) {
            frames(1);
            if (boost(hero) != from) return time();
        }
        return -1;
    }
};
}  // namespace

TEST(Booster, DoublesTheFactorForHalfASecondAndRestoresItExactly) {
    BoosterWorld w;
    ASSERT_EQ(w.boost("Hero0"), 1.4f);
    w.moveTo("Hero0", {5, 0, 0});
    double t0 = w.untilChange("Hero0", 1.4f);
    ASSERT_GE(t0, 0);
    EXPECT_EQ(w.boost("Hero0"), 2.8f);
    EXPECT_TRUE(w.find("Hero0/Dash0")->activeSelf());
    EXPECT_EQ(w.comp<Animator>("Booster1")->currentState(), "flash") << "BoosterAnimTrigger fired";
    EXPECT_EQ(w.comp<Animator>("Booster2")->currentState(), "idle");
    w.moveTo("Hero0", {0, 0, 0});
    // Stops two steps before the half second is up and later goes three further, so the end is
    // bracketed without depending on the exact frame.
    w.runGameTime(0.5 - 2 * w.dt);
    EXPECT_EQ(w.boost("Hero0"), 2.8f);
    EXPECT_TRUE(w.find("Hero0/Dash0")->activeSelf());
    w.runGameTime(3 * w.dt);
    EXPECT_EQ(w.boost("Hero0"), 1.4f) << "exactly the skin's factor again";
    EXPECT_FALSE(w.find("Hero0/Dash0")->activeSelf());
}

TEST(Booster, OverlappingDashesMultiplyAndUnwindToTheSkinsFactor) {
    struct Case { const char* how; const char* second; } cases[] = {
        {"two boosters 0.3 s apart", "Booster2"}, {"leaving and re-entering the same booster", "Booster1"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.how);
        BoosterWorld w;
        w.moveTo("Hero0", {5, 0, 0});
        double t0 = w.untilChange("Hero0", 1.4f);
        ASSERT_GE(t0, 0);
        w.moveTo("Hero0", {0, 0, 0});
        // Time already spent since t0 is taken off, so the second touch comes about 0.3 s after
        // the first, while the first dash still has about 0.2 s to run.
        w.runGameTime(0.3 - (w.time() - t0) - 1e-4);
        w.moveTo("Hero0", w.find(c.second)->transform().position());
        double t1 = w.untilChange("Hero0", 2.8f, 0.1);
        ASSERT_GE(t1, 0);
        EXPECT_NEAR(t1 - t0, 0.3, 2 * w.dt + 0.02);
        // Each dash doubles the factor it finds: 1.4 to 2.8 to 5.6. The first ends about 0.5 s
        // after t0 and leaves 2.8, the second about 0.3 s later and leaves 1.4.
        EXPECT_EQ(w.boost("Hero0"), 5.6f);
        w.moveTo("Hero0", {0, 0, 0});
        w.runGameTime(0.5 - (w.time() - t0) + 2 * w.dt);
        EXPECT_EQ(w.boost("Hero0"), 2.8f);
        EXPECT_FALSE(w.find("Hero0/Dash0")->activeSelf()) << "the first dash hides the effect as it ends";
        w.runGameTime(0.5 - (w.time() - t1) + 2 * w.dt);
        EXPECT_EQ(w.boost("Hero0"), 1.4f);
        EXPECT_FALSE(w.find("Hero0/Dash0")->activeSelf());
    }
}

TEST(Booster, ActsOnTheCharacterOfTheStoredSkin) {
    // With nothing stored the dash belongs to Hero0, whose factor is 1.4; a stored 1 picks Hero1
    // with 1.2.
    struct Case { int stored; const char* target; const char* other; float base; } cases[] = {
        {-1, "Hero0", "Hero1", 1.4f}, {1, "Hero1", "Hero0", 1.2f}};
    for (auto c : cases) {
        SCOPED_TRACE(c.target);
        BoosterWorld w(c.stored);
        EXPECT_EQ(w.comp<SpeedBooster>("Booster1")->player.get(), w.find(c.target));
        float otherBase = w.boost(c.other);
        // Whoever tagged "Player" touches it, the dash goes to the stored skin's character.
        w.moveTo("Hero0", {5, 0, 0});
        ASSERT_GE(w.untilChange(c.target, c.base), 0);
        EXPECT_EQ(w.boost(c.target), c.base * 2);
        EXPECT_EQ(w.boost(c.other), otherBase);
        // The fifth letter of the name is its digit, so Hero1 gives the path Hero1/Dash1.
        EXPECT_TRUE(w.find(std::string(c.target) + "/Dash" + c.target[4])->activeSelf());
    }
}
