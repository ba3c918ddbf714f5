// The area and point queries: the ground test under a character, layer masks, exact shapes.
#include "PhysicsFixture.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"

using namespace gr;
using gr::test::PhysicsWorldFixture;

namespace {

// A character standing on the ground (layer 8), next to a coin trigger (layer 9) and a wall (layer 0).
constexpr const char* kStanding = R"({"objects":[
  {"name":"Hero","layer":3,"position":[0,1.0,0],"components":[{"type":"Rigidbody2D","fixedRotation":true},
     {"type":"BoxCollider2D","size":[0.8,0.96]}]},
  {"name":"Ground","layer":8,"components":[{"type":"BoxCollider2D","size":[6,1]}]},
  {"name":"Coin","layer":9,"position":[2,1.2,0],"components":[{"type":"CircleCollider2D","radius":0.3,"isTrigger":true}]},
  {"name":"Wall","position":[-2.5,2,0],"components":[{"type":"BoxCollider2D","size":[1,3]}]}
]})";

/// The ground strip of the character controller: 1 wide, 0.01 high, its top 0.5 below `p`.
Collider2D* groundUnder(Vec2 p, uint32_t mask) {
    return physics::overlapArea({p.x - 0.5f, p.y - 0.5f}, {p.x + 0.5f, p.y - 0.51f}, mask);
}

}  // namespace

TEST(Queries, TheGroundStripFindsTheGroundOnlyOnTheMaskedLayers) {
    PhysicsWorldFixture w(kStanding);
    w.runFor(1);
    Vec2 p = w.find("Hero")->transform().position().xy();
    ASSERT_NEAR(p.y, 1.0f, 0.02f) << "standing on the ground";
    EXPECT_EQ(groundUnder(p, layerBit(8)), w.comp<Collider2D>("Ground"));
    EXPECT_EQ(groundUnder(p, layerBit(8) | layerBit(9)), w.comp<Collider2D>("Ground"));
    EXPECT_EQ(groundUnder(p, layerBit(9) | layerBit(0)), nullptr) << "not on those layers";
    EXPECT_EQ(groundUnder(p, layerBit(3)), nullptr) << "the character's own collider ends above the strip";
    // In the air: nothing under it.
    w.find("Hero")->transform().setPosition({0, 3, 0});
    EXPECT_EQ(groundUnder({0, 3}, layerBit(8)), nullptr);
}

TEST(Queries, ShapesAreTestedExactlyNotByTheirBoxes) {
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Diamond","rotation":45,"components":[{"type":"BoxCollider2D","size":[1,1]}]},
      {"name":"Ball","position":[5,0,0],"components":[{"type":"CircleCollider2D","radius":1}]},
      {"name":"Ramp","position":[10,0,0],"components":[{"type":"PolygonCollider2D","points":[[-0.5,-0.5],[0.5,-0.5],[0.5,0.5]]}]}
    ]})");
    // Inside the bounding boxes, outside the shapes.
    EXPECT_FALSE(physics::overlapArea({0.5f, 0.5f}, {0.6f, 0.6f}));
    EXPECT_FALSE(physics::overlapArea({5.8f, 0.8f}, {5.9f, 0.9f}));
    EXPECT_FALSE(physics::overlapPoint({9.7f, 0.3f}));
    // And inside the shapes.
    EXPECT_TRUE(physics::overlapArea({0.6f, -0.05f}, {0.65f, 0.05f}));
    EXPECT_TRUE(physics::overlapArea({5.6f, 0.6f}, {5.65f, 0.65f}));
    EXPECT_TRUE(physics::overlapPoint({10.3f, -0.2f}));
    // Corners may come in any order; touching counts.
    EXPECT_TRUE(physics::overlapArea({6.5f, 0.5f}, {6.0f, -0.5f}));
    EXPECT_TRUE(physics::overlapArea({10.5f, -0.6f}, {10.8f, -0.5f}));
    EXPECT_FALSE(physics::overlapArea({10.5f, -0.6f}, {10.8f, -0.51f}));
}

TEST(Queries, AllInJoinOrderTriggersIncludedDisabledLeftOut) {
    PhysicsWorldFixture w(kStanding);
    std::vector<Collider2D*> hits;
    EXPECT_EQ(physics::overlapAreaAll({-3, -1}, {3, 3}, kAllLayers, hits), 4);
    std::vector<std::string> names;
    for (auto* c : hits) names.push_back(c->object().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Hero", "Ground", "Coin", "Wall"}));
    w.comp<Collider2D>("Coin")->setEnabled(false);
    EXPECT_EQ(physics::overlapAreaAll({-3, -1}, {3, 3}).size(), 3u);
    EXPECT_EQ(physics::overlapPoint({2, 1.2f}), nullptr);
}

TEST(Queries, SeeObjectsWhereCodeJustPutThem) {
    PhysicsWorldFixture w(kStanding);
    // No physics step between the move and the query.
    w.find("Wall")->transform().setPosition({20, 2, 0});
    EXPECT_EQ(physics::overlapPoint({20, 2}), w.comp<Collider2D>("Wall"));
    EXPECT_EQ(physics::overlapPoint({-2.5f, 2}), nullptr);
    w.find("Wall")->transform().setLocalScale({2, 1, 1});
    EXPECT_EQ(physics::overlapPoint({20.9f, 2}), w.comp<Collider2D>("Wall"));
}
