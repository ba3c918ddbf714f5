// The character's contacts: dispatch by tag and contact kind, portals, the gravity flip, the jump,
// extra fall gravity and the camera after the run.
#include <cmath>

#include "platform/app/Haptics.h"
#include "support/LevelFixture.h"

namespace gr::test {
namespace {

// Loads the level anew for each test and runs one frame before the test body starts.
class Contacts : public LevelFixture {
protected:
    void SetUp() override {
        load();
        frames(1);
    }
    Vec3 pos(const std::string& name) { return find(name)->transform().position(); }
    float zAngle(const std::string& name) { return find(name)->transform().eulerAngles().z; }
    // Counts trace events by exact name, which lets a test tell one death from two.
    int events(const std::string& name) {
        int n = 0;
        for (auto& e : eng.trace().events()) n += e.name == name;
        return n;
    }
};

// What a contact can have changed, to compare with the state before it.
struct Snapshot {
    bool alive, levelComplete, gameOver, teleportWaited, jumpTriggered, dashPlaying;
    int levelCoins;
    Vec3 position;
    float jumperAngle;
    // Compares every field exactly, floats included, so a value that carries rounding noise has to
    // be rounded before it is stored.
    bool operator==(const Snapshot&) const = default;
};

// Adds the state snapshot that the table of contacts is checked against.
class Dispatch : public Contacts {
protected:
    // The values are matched to the fields by position, so their order must follow the declaration
    // in Snapshot. The angle is rounded to hundredths: 179.9999 becomes 180 and equals the
    // expected value.
    Snapshot snap() {
        return {pc().isAlive,        shown("LevelComplete"), shown("GameOver"),
                pc().teleportWaited, anim(playerName).getTrigger("JumpTrigger"), playing("Dash"),
                pc().levelCoins,     pos(playerName),
                std::round(zAngle("Jumper") * 100) / 100};
    }
};

// One row of the dispatch table. The label also selects the expected change, which is why the two
// portals have different labels: each sends the character to the other.
struct DispatchCase {
    const char* object;
    Kind acts;  // the one contact kind it acts through
    const char* label;
};

// Runs ten objects through both contact kinds, alive and not, so 40 combinations. In just one of
// an object's four may anything in the snapshot change.
TEST_F(Dispatch, EachTagActsThroughOneContactKindAndOnlyWhileAlive) {
    const DispatchCase cases[] = {
        {"Finish", Kind::Collision, "finish"},   {"Spikes", Kind::Collision, "spikes"},
        {"Jumper", Kind::Collision, "jumper"},   {"GravityPlatform", Kind::Trigger, "gravity"},
        {"Coin1", Kind::Trigger, "coin"},        {"PortalA", Kind::Trigger, "portal1"},
        {"PortalB", Kind::Trigger, "portal2"},   {"Booster", Kind::Trigger, "booster"},
        {"Saw", Kind::Trigger, "saw"},           {"Bullet", Kind::Trigger, "bullet"},
    };
    for (const DispatchCase& c : cases) {
        for (Kind kind : {Kind::Collision, Kind::Trigger}) {
            for (bool alive : {true, false}) {
                // A fresh level for each combination, so that a taken coin, a death or a turned
                // jumper does not carry over into the next.
                load();
                frames(1);
                // Sets the flag directly instead of causing a death, so no panel is up because of
                // it. The snapshot comes afterwards and already holds this value.
                pc().isAlive = alive;
                const Snapshot before = snap();
                touch(kind, c.object);
                // Taken before another frame runs, so movement by gravity cannot be mistaken for
                // an effect of the contact.
                const Snapshot after = snap();
                const std::string where = std::string(c.label) +
                                          (kind == Kind::Collision ? " collision" : " trigger") +
                                          (alive ? " alive" : " over");
                const std::string what = c.label;
                const bool acts = kind == c.acts && alive;
                // The bullet goes at the end of the frame, with the death it causes.
                frames(1);
                EXPECT_EQ(find("Bullet") == nullptr, acts && what == "bullet") << where;
                if (!acts) {
                    EXPECT_EQ(after, before) << where << " changed something";
                    continue;
                }
                // Starts from the earlier state and alters only what the contact should change, so
                // an unexpected side effect in another field fails the comparison too.
                Snapshot expected = before;
                // The comma keeps both assignments under the one condition; split by a semicolon,
                // the second would apply to every label.
                if (what == "finish") expected.alive = false, expected.levelComplete = true;
                if (what == "spikes" || what == "saw") expected.alive = false, expected.gameOver = true;
                if (what == "bullet") expected.alive = false, expected.gameOver = true;
                if (what == "jumper") expected.jumpTriggered = true;
                // Only the jumpers turn within the contact itself. The rest of the flip follows
                // over time and is covered by GravityFlipThereAndBack.
                if (what == "gravity") expected.jumperAngle = 180;
                if (what == "coin") expected.levelCoins = 1;
                if (what == "portal1") expected.position = pos("PortalB"), expected.teleportWaited = false;
                if (what == "portal2") expected.position = pos("PortalA"), expected.teleportWaited = false;
                if (what == "booster") expected.dashPlaying = true;
                EXPECT_EQ(after, expected) << where;
            }
        }
    }
}

TEST_F(Contacts, NothingAfterDeathNotEvenASecondDeath) {
    touch(Kind::Trigger, "Saw");
    ASSERT_FALSE(pc().isAlive);
    // No frame runs between here and the comparison below, so only a teleport could move the
    // character.
    const Vec3 at = pos(playerName);
    touch(Kind::Trigger, "Coin1");
    touch(Kind::Trigger, "PortalA");
    touch(Kind::Collision, "Jumper");
    touch(Kind::Collision, "Spikes");
    touch(Kind::Trigger, "Bullet");
    touch(Kind::Collision, "Finish");
    EXPECT_EQ(pc().levelCoins, 0);
    EXPECT_EQ(pos(playerName), at);
    EXPECT_FALSE(anim(playerName).getTrigger("JumpTrigger"));
    EXPECT_FALSE(shown("LevelComplete"));
    EXPECT_NE(find("Bullet"), nullptr);
    // The saw's death is the one recorded; the spikes and the bullet that follow must add none.
    EXPECT_EQ(events("death"), 1);
}

// A coin ticks in the hand and a death knocks, once each; with vibration switched off, nothing.
TEST_F(Contacts, CoinAndDeathPulseUnlessVibrationIsOff) {
    for (bool off : {false, true}) {
        SCOPED_TRACE(off ? "vibration off" : "vibration on");
        // Stored before the level loads, so the choice is in place from the first frame on.
        store().setInt("HapticsOff", off ? 1 : 0);
        load();
        frames(1);
        // Drops earlier requests, so the sizes below count only these touches: one after the coin,
        // two after the first spikes, still two after the second.
        haptics::clearRequested();
        touch(Kind::Trigger, "Coin1");
        ASSERT_EQ(haptics::requested().size(), off ? 0u : 1u);
        touch(Kind::Collision, "Spikes");
        touch(Kind::Collision, "Spikes");
        // Has to stop the test on failure, because the comparison below reads entries 0 and 1.
        ASSERT_EQ(haptics::requested().size(), off ? 0u : 2u);
        if (!off) {
            EXPECT_GT(haptics::requested()[1].seconds, haptics::requested()[0].seconds)
                << "a death is the longer pulse";
        }
    }
}

TEST_F(Contacts, BulletIsDestroyedAsTheDeathStarts) {
    // The panel is checked before any frame has run, the bullet's removal after one.
    touch(Kind::Trigger, "Bullet");
    EXPECT_TRUE(shown("GameOver"));
    frames(1);
    EXPECT_EQ(find("Bullet"), nullptr);
}

TEST_F(Contacts, PortalsTeleportOnceAndNotBack) {
    // Without gravity the character stays where a teleport put it, so its position can be compared
    // exactly even after several frames.
    body().setGravityScale(0);
    touch(Kind::Trigger, "PortalA");
    EXPECT_EQ(pos(playerName), pos("PortalB"));
    // The portal arrived at is remembered as the second one; after the trip back at the end it is
    // PortalA instead.
    EXPECT_EQ(pc().secondPortal.get(), find("PortalB"));
    // Arriving inside the partner begins a contact with it: ignored.
    touch(Kind::Trigger, "PortalB");
    EXPECT_EQ(pos(playerName), pos("PortalB"));

    // Leaving the first portal re-allows teleporting 0.01 s later, while still inside the second.
    leave("PortalA");
    // Leaving only starts the wait; the flag is still false, so the touch that follows must do
    // nothing.
    EXPECT_FALSE(pc().teleportWaited);
    touch(Kind::Trigger, "PortalA");  // within the 0.01 s
    EXPECT_EQ(pos(playerName), pos("PortalB"));
    frames(2);
    EXPECT_TRUE(pc().teleportWaited);
    EXPECT_EQ(pos(playerName), pos("PortalB")) << "no new contact, no teleport";

    // Out of the second portal and into it again: now it sends the character back.
    leave("PortalB");
    frames(2);
    touch(Kind::Trigger, "PortalB");
    EXPECT_EQ(pos(playerName), pos("PortalA"));
    EXPECT_EQ(pc().secondPortal.get(), find("PortalA"));
}

// The first touch teleports and clears the flag, then the death comes before either portal is
// left. The 0.1 s run is ten times the usual wait, so a re-allow that had been scheduled would
// have shown by then.
TEST_F(Contacts, LeavingAPortalAfterDeathDoesNotReallowTeleporting) {
    touch(Kind::Trigger, "PortalA");
    touch(Kind::Collision, "Spikes");
    leave("PortalA");
    leave("PortalB");
    runFor(0.1);
    EXPECT_FALSE(pc().teleportWaited);
}

TEST_F(Contacts, GravityFlipThereAndBack) {
    SpriteRenderer& sprite = *player()->getComponent<SpriteRenderer>();
    touch(Kind::Trigger, "GravityPlatform");
    EXPECT_TRUE(playing("Grav"));
    EXPECT_FLOAT_EQ(zAngle("Jumper"), 180) << "the jumpers turn at once";
    EXPECT_FLOAT_EQ(body().gravityScale(), 1);
    // Two sixtieths are about 0.033 s, just past the first wait and well before the half-turn.
    runFor(2.0 / 60);  // past 0.03 s
    EXPECT_FLOAT_EQ(body().gravityScale(), -1);
    EXPECT_TRUE(sprite.flipY());
    EXPECT_FALSE(pc().top);
    // Then a pause of frame time x gravityRotationSpeed x 2 = 0.1 s before the half-turn.
    runFor(0.05);
    EXPECT_TRUE(sprite.flipY());
    runFor(0.1);
    // The mirroring ends with the half-turn, since the rotation now shows the character upside
    // down; with both in force the sprite would look upright again.
    EXPECT_FALSE(sprite.flipY());
    EXPECT_TRUE(pc().top);
    EXPECT_NEAR(zAngle(playerName), 180, 1e-3);

    // Turned over, the jumper pushes along the character's own up: away from the ceiling.
    const Vec2 v0 = body().velocity();
    touch(Kind::Collision, "Jumper");
    EXPECT_NEAR(body().velocity().x - v0.x, 0, 1e-4);
    EXPECT_NEAR(body().velocity().y - v0.y, -pc().jumpForce, 1e-4);

    // And back: jumpers upright, gravity positive, the character upright.
    touch(Kind::Trigger, "GravityPlatform");
    EXPECT_FLOAT_EQ(zAngle("Jumper"), 0);
    // Long enough for both waits together, 0.03 s and about 0.1 s.
    runFor(0.25);
    EXPECT_FLOAT_EQ(body().gravityScale(), 1);
    EXPECT_FALSE(pc().top);
    EXPECT_FALSE(sprite.flipY());
    EXPECT_EQ(player()->transform().rotation(), Quat::identity());
}

TEST_F(Contacts, JumperPushesUpByJumpForceAndPlaysItsSound) {
    const Vec2 v0 = body().velocity();
    touch(Kind::Collision, "Jumper");
    EXPECT_NEAR(body().velocity().x - v0.x, 0, 1e-4);
    EXPECT_NEAR(body().velocity().y - v0.y, 11, 1e-4) << "the tuned JumpForce of this character, mass 1";
    EXPECT_TRUE(playing("Jump"));
    EXPECT_TRUE(anim(playerName).getTrigger("JumpTrigger"));
}

// The extra pull is (multiplier - 1) times one step of world gravity. With g = -0.1962, a fall at
// -1 becomes -1.1962 for a multiplier of 2 and -1.3924 for 3, the latter even at half the gravity
// scale.
TEST_F(Contacts, ExtraGravityOnlyWhileFallingUnderNormalGravity) {
    struct Case {
        float multiplier, gravityScale, vy, expectedVy;
    };
    const float g = -9.81f * 0.02f;  // world gravity over one physics step
    const Case cases[] = {
        {2, 1, -1, -1 + g},          // falling: one extra g, whatever the scale
        {3, 0.5f, -1, -1 + 2 * g},
        {1, 1, -1, -1},              // a multiplier of 1 adds nothing
        {2, 1, 1, 1},                // rising
        {2, 1, 0, 0},
        {2, 0.05f, -1, -1},          // (almost) no gravity
        {2, -1, -1, -1},             // upside down
    };
    for (const Case& c : cases) {
        pc().fallMultiplier = c.multiplier;
        body().setGravityScale(c.gravityScale);
        body().setVelocity({0.5f, c.vy});
        // The hook is called by hand with the clock marked as inside a physics step. The world
        // itself is not stepped, so its ordinary gravity does not mix into the measured velocity.
        eng.clock().setInPhysicsStep(true);
        pc().onPhysicsStep();
        eng.clock().setInPhysicsStep(false);
        EXPECT_NEAR(body().velocity().y, c.expectedVy, 1e-5) << c.multiplier << " " << c.gravityScale << " " << c.vy;
        EXPECT_FLOAT_EQ(body().velocity().x, 0.5f);
    }
}

TEST_F(Contacts, CameraGlidesAndZoomsOnlyOnceTheRunIsOver) {
    SceneObject* cam = find("MainCamera");
    // Holds the character still, so that the camera's position during the run is not affected by a
    // fall.
    body().setGravityScale(0);
    body().setVelocity({0, 0});
    runFor(0.5);
    EXPECT_EQ(cam->transform().position(), (Vec3{20, 10, -10}));
    EXPECT_FLOAT_EQ(cam->getComponent<Camera>()->orthographicSize(), 6);
    EXPECT_TRUE(shown("PauseButton"));

    touch(Kind::Collision, "Finish");
    frames(1);
    EXPECT_FALSE(shown("PauseButton"));
    const Vec3 me = pos(playerName);
    const Vec3 c1 = cam->transform().position();
    EXPECT_LT(std::abs(c1.x - me.x), 20.0f);
    // The glide follows x and y only; the camera has to keep its own depth.
    EXPECT_FLOAT_EQ(c1.z, -10);
    // Three seconds let the glide and the zoom from 6 to 3 settle; the tolerance of 0.05 allows
    // for a remainder that is still closing.
    runFor(3);
    const Vec3 c2 = cam->transform().position();
    EXPECT_NEAR(c2.x, pos(playerName).x, 0.05);
    EXPECT_NEAR(c2.y, pos(playerName).y, 0.05);
    EXPECT_FLOAT_EQ(c2.z, -10);
    EXPECT_NEAR(cam->getComponent<Camera>()->orthographicSize(), 3, 0.05);
}

}  // namespace
}  // namespace gr::test
