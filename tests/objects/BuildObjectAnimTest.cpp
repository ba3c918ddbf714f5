// The portals', gravity platform's and jumper's animations, and the booster's wall sensor.
#include "ObjectsFixture.h"
#include "objects/CheckForWallsBooster.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"

using namespace gr;

namespace {
struct Objects : test::World {
    Objects() { loadFixture("buildobjects.json"); frames(1); }
    bool param(const char* object, const char* name) { return comp<Animator>(object)->getBool(name); }
    // Two frames follow each move so that the contact change is seen and the animator parameter
    // updated before the caller checks it.
    void put(const std::string& what, Vec3 at) {
        find(what)->transform().setPosition(at);
        frames(2);
    }
    Vec3 at(const char* object, float dy = 0) { return find(object)->transform().position() + Vec3{0, dy, 0}; }
};
}  // namespace

TEST(BuildObjectAnimations, ParameterFollowsCountedTriggerContacts) {
    struct Case { const char* object; const char* param; bool sound; } cases[] = {
        {"Portal1", "Portal1AnimBool", true}, {"Portal2", "Portal2AnimBool", false}, {"Grav", "GravAnimBool", false}};
    for (auto c : cases) {
        for (const char* mover : {"WalkerA", "Shot"}) {
            if (std::string(c.object) == "Grav" && std::string(mover) == "Shot") continue;  // the platform counts the character only
            SCOPED_TRACE(std::string(c.object) + " / " + mover);
            Objects w;
            std::string moved = mover;
            // May be null, and then the sound check is skipped. Where there is a source, it must
            // play for Portal1 and stay silent for the others.
            auto* sound = w.comp<AudioSource>(c.object);
            w.put("Stranger", w.at(c.object));
            EXPECT_FALSE(w.param(c.object, c.param)) << "an untagged object is ignored";
            // Taken out again before the mover comes, so what follows is due to the mover alone.
            w.put("Stranger", {9, -20, 0});
            w.put(moved, w.at(c.object));
            EXPECT_TRUE(w.param(c.object, c.param));
            if (sound) {
                EXPECT_EQ(sound->isPlaying(), c.sound);
            }
            w.put(moved, {0, -30, 0});
            EXPECT_FALSE(w.param(c.object, c.param));
        }
    }
}

TEST(BuildObjectAnimations, OneLeavingSwitchesOffThoughAnotherIsStillInside) {
    for (const char* object : {"Portal1", "Grav"}) {
        SCOPED_TRACE(object);
        Objects w;
        const char* name = std::string(object) == "Portal1" ? "Portal1AnimBool" : "GravAnimBool";
        // The walkers stand on opposite sides of the centre, 1.2 apart at the portal and 0.4 at
        // the platform, close enough for both to be inside together.
        float dy = std::string(object) == "Portal1" ? 0.6f : 0.2f;
        w.put("WalkerA", w.at(object, -dy));
        w.put("WalkerB", w.at(object, dy));
        ASSERT_TRUE(w.param(object, name));
        // WalkerB stays where it was, so a parameter that held until the last one left would fail
        // here.
        w.put("WalkerA", {0, -20, 0});
        EXPECT_FALSE(w.param(object, name));
    }
}

TEST(BuildObjectAnimations, TheJumperCountsSolidContactsOnly) {
    Objects w;
    w.put("Ghost", w.at("Jumper"));
    EXPECT_FALSE(w.param("Jumper", "JumperAnimBool")) << "overlapping without a solid contact";
    w.put("Ghost", {6, -20, 0});
    // Stood on the jumper: a solid contact that lasts while the body presses down on it.
    w.find("WalkerA")->transform().setPosition(w.at("Jumper", 0.8f));
    for (int f = 0; f < 10; ++f) {
        // Renewed every frame, because resolving the contact takes the downward speed away.
        w.comp<Rigidbody2D>("WalkerA")->setVelocity({0, -2});
        w.frames(1);
    }
    EXPECT_TRUE(w.param("Jumper", "JumperAnimBool"));
    w.put("WalkerA", {0, -20, 0});
    EXPECT_FALSE(w.param("Jumper", "JumperAnimBool"));
}

TEST(BuildObjectAnimations, WallSensorFlagFollowsTheLastWallLikeContact) {
    Objects w;
    auto* sensor = w.comp<CheckForWallsBooster>("Sensor");
    w.put("WalkerA", w.at("Sensor"));
    EXPECT_FALSE(sensor->toWall) << "the character is not wall-like";
    w.put("WalkerA", {0, -20, 0});
    // Placed below the sensor's centre, with the coin piece later above it, so that both overlap
    // the sensor at once.
    w.put("MapPiece", w.at("Sensor", -0.25f));
    EXPECT_TRUE(sensor->toWall);
    // The coin piece is wall-like too. The flag is already true from the map piece, so this entry
    // only has to leave it set; it is the coin piece's exit that clears it.
    w.put("CoinPiece", w.at("Sensor", 0.3f));
    EXPECT_TRUE(sensor->toWall);
    w.put("CoinPiece", {15, -20, 0});
    EXPECT_FALSE(sensor->toWall) << "a flag, not a count: the map piece is still inside";
}
