// The character in the running physics world: the ground strip, and portals passed through.
#include <cmath>

#include "support/LevelFixture.h"

namespace gr::test {
namespace {

class InWorld : public LevelFixture {
protected:
    /// The level with extra objects, the character enabled in the world, without gravity.
    void open(json extra, bool characterCollides) {
        json doc = levelScene();
        for (auto& o : extra) doc["objects"].push_back(o);
        for (auto& o : doc["objects"])
            if (o["name"] == playerName) {
                o["components"][0]["gravityScale"] = 0;
                o["components"][1]["enabled"] = characterCollides;
                o["components"][4]["fHorDamping"] = 0;
            }
        load(doc);
        frames(1);
    }
    void steer(float a) { eng.input().setAxisSource("Horizontal", "test", a); }
    Vec3 pos() { return player()->transform().position(); }
};

json block(const std::string& name, int layer, Vec2 centre, Vec2 size) {
    return obj(name, json::array({{{"type", "BoxCollider2D"}, {"size", {size.x, size.y}}}}),
               {{"layer", layer}, {"position", {centre.x, centre.y, 0}}});
}

TEST_F(InWorld, GroundIsAStripJustUnderThePositionOnTheGroundLayers) {
    struct Case {
        const char* what;
        int layer;
        float top;  // the block's top edge, relative to the character's position
        bool grounded;
    };
    const Case cases[] = {
        {"touching the strip's top edge", 3, -0.5f, true},
        {"overlapping the strip", 3, -0.505f, true},
        {"below the strip", 3, -0.52f, false},
        {"on a layer that is not ground", 4, -0.5f, false},
    };
    for (const Case& c : cases) {
        open(json::array({block("Ground", c.layer, {0, c.top - 0.5f}, {4, 1})}), false);
        frames(1);
        EXPECT_EQ(ctl().isGrounded, c.grounded) << c.what;

        // The walking sound starts only with input, only on the ground, and is never stopped here.
        EXPECT_FALSE(playing("Walk"));
        steer(1);
        frames(1);
        EXPECT_EQ(playing("Walk"), c.grounded) << c.what;
        steer(0);
    }
}

TEST_F(InWorld, StripStaysBelowThePositionUnderInvertedGravity) {
    open(json::array({block("Ceiling", 3, {0, 1.0f}, {4, 1})}), false);
    body().setGravityScale(-1);
    body().setVelocity({0, 0});
    frames(1);
    EXPECT_FALSE(ctl().isGrounded) << "a ceiling above is not ground";
}

TEST_F(InWorld, WalkingThroughAPortalPairTeleportsOnceAndCarriesOn) {
    // PortalA at (5, 0) and PortalB at (10, 3), both 1 x 1 triggers; the character starts at 0.
    open(json::array(), true);
    player()->transform().setPosition({3, 0, 0});
    ctl().dirX = 3;
    runFor(1.0);
    EXPECT_EQ(pc().secondPortal.get(), find("PortalB"));
    EXPECT_NEAR(pos().y, 3, 1e-3) << "sent onto the partner";
    EXPECT_GT(pos().x, 10.5f) << "and walked on out of it";
    runFor(0.5);
    EXPECT_GT(pos().x, 11.5f) << "never sent back";
    EXPECT_TRUE(pc().teleportWaited);

    // Walking back into the partner is a new contact: now it sends the character to the first.
    ctl().dirX = -3;
    runFor(1.2);
    EXPECT_EQ(pc().secondPortal.get(), find("PortalA"));
    EXPECT_NEAR(pos().y, 0, 1e-3);
    EXPECT_LT(pos().x, 5.0f);
}

}  // namespace
}  // namespace gr::test
