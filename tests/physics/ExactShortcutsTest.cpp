// Shortcuts the physics world takes before every step and query give exactly what the long way
// gives: the quick test whether a collider's shapes must be made again (right at the edge of its
// tolerance too), and the corners of a query box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "support/Harness.h"

using namespace gr;
using physics_detail::angleGap;
using physics_detail::boxCorners;
using physics_detail::placementMoved;
using physics_detail::placementOf;
using physics_detail::Pose;
using physics_detail::poseOf;

namespace {

struct PlacementCheck : ::testing::Test, gr::test::Harness {
    PlacementCheck() : Harness(std::filesystem::path()) {
        loadSceneJson("Fixture", nlohmann::json::parse(R"({"objects":[]})"));
        Scene& s = eng.scene();
        top = &s.createObject("Top");
        mid = &s.createObject("Mid", top);
        leaf = &s.createObject("Leaf", mid);
    }
    SceneObject *top = nullptr, *mid = nullptr, *leaf = nullptr;
};

// A value drawn from the kinds that matter here: far from the origin (where sums round), zeros of
// either sign, and plain ones.
float draw(std::mt19937& rng, float range) {
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0: return 0.0f;
        case 1: return -0.0f;
        default: return std::uniform_real_distribution<float>(-range, range)(rng);
    }
}

void shuffle(Transform& t, std::mt19937& rng, float range) {
    t.setLocalPosition({draw(rng, range), draw(rng, range), draw(rng, 1)});
    int turn = std::uniform_int_distribution<int>(0, 3)(rng);
    t.setLocalEulerAngles({0, 0, turn == 0 ? 0.0f : turn == 1 ? 180.0f : draw(rng, 360)});
    float sx = std::uniform_int_distribution<int>(0, 1)(rng) ? 1.0f : -1.0f;
    t.setLocalScale({sx * (std::uniform_int_distribution<int>(0, 2)(rng) ? 1.0f : 0.5f + draw(rng, 2) * draw(rng, 2)),
                     std::uniform_int_distribution<int>(0, 2)(rng) ? 1.0f : draw(rng, 3), 1});
}

TEST_F(PlacementCheck, AgreesWithTheFullPlacementOnOwnAndOtherHosts) {
    std::mt19937 rng(1234);
    int moved = 0, kept = 0;
    for (int i = 0; i < 20000; ++i) {
        for (SceneObject* o : {top, mid, leaf}) shuffle(o->transform(), rng, i % 2 ? 40.0f : 3.0f);
        Transform& t = std::uniform_int_distribution<int>(0, 1)(rng) ? leaf->transform() : top->transform();
        // The shapes were made somewhere close by: a small slide or turn since then.
        Pose host = std::uniform_int_distribution<int>(0, 2)(rng) ? poseOf(t) : poseOf(mid->transform());
        float made[6];
        placementOf(t, host).store(made);
        Vec3 p = t.localPosition();
        float nudge = std::uniform_real_distribution<float>(-0.3f, 0.3f)(rng);
        if (std::uniform_int_distribution<int>(0, 3)(rng) == 0)
            t.setLocalEulerAngles({0, 0, t.localEulerAngles().z + nudge * 1e-4f});
        else
            t.setLocalPosition({p.x + nudge, p.y - nudge, p.z});
        Pose now = &t == &leaf->transform() || std::uniform_int_distribution<int>(0, 1)(rng) ? poseOf(t) : host;
        bool full = !placementOf(t, now).sameAs(made);
        ASSERT_EQ(placementMoved(t, now, made), full) << "case " << i;
        (full ? moved : kept)++;
    }
    // Both answers came up often, so the edge of the tolerance was crossed both ways.
    EXPECT_GT(moved, 1000);
    EXPECT_GT(kept, 1000);
}

TEST_F(PlacementCheck, AgreesWhenTheScaleOrTurnIsNotFinite) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    mid->transform().setLocalPosition({2, 3, 0});
    leaf->transform().setLocalPosition({1, -1, 0});
    float made[6];
    placementOf(leaf->transform(), poseOf(leaf->transform())).store(made);
    for (Vec3 scale : {Vec3{inf, 1, 1}, Vec3{1, nan, 1}, Vec3{1, 1, -inf}})
        for (float turn : {0.0f, 30.0f, 180.0f}) {
            leaf->transform().setLocalScale(scale);
            leaf->transform().setLocalRotation(Quat::fromEuler(turn, turn * 0.5f, turn));
            Pose host = poseOf(leaf->transform());
            EXPECT_EQ(placementMoved(leaf->transform(), host, made), !placementOf(leaf->transform(), host).sameAs(made));
        }
    leaf->transform().setLocalScale({1, 1, 1});
    leaf->transform().setLocalRotation(Quat(nan, 0, 0, 1));
    Pose host = poseOf(leaf->transform());
    EXPECT_EQ(placementMoved(leaf->transform(), host, made), !placementOf(leaf->transform(), host).sameAs(made));
}

// Bit for bit, any NaN matching any other (two compilations may give a NaN another payload).
bool sameBits(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

TEST(QueryBox, CornersAreBitForBitTheBoxShapes) {
    const float inf = std::numeric_limits<float>::infinity();
    std::mt19937 rng(99);
    std::vector<std::pair<b2Vec2, b2Vec2>> cases = {
        {{0, 0}, {0, 0}},       {{0, 0}, {-0.0f, -0.0f}}, {{0.5f, 0.005f}, {-12.49f, -3.005f}},
        {{inf, 1}, {0, 2}},     {{3e38f, 3e38f}, {1, -1}}, {{1e-30f, 0}, {-0.0f, 1e30f}}};
    for (int i = 0; i < 2000; ++i)
        cases.push_back({{draw(rng, 2) < 0 ? 0.0f : std::fabs(draw(rng, 5)), std::fabs(draw(rng, 0.1f))},
                         {draw(rng, 100), draw(rng, 100)}});
    for (auto [half, centre] : cases) {
        b2PolygonShape shape;
        shape.SetAsBox(half.x, half.y, centre, 0);
        b2Vec2 corners[4];
        boxCorners(half, centre, corners);
        ASSERT_EQ(shape.m_count, 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(sameBits(corners[k].x, shape.m_vertices[k].x) && sameBits(corners[k].y, shape.m_vertices[k].y))
                << "corner " << k << " of " << half.x << " x " << half.y << " at " << centre.x << ", " << centre.y;
    }
}

TEST(AngleGap, IsTheRemainderOfTheDifference) {
    std::vector<float> angles = {0.0f, -0.0f, kPi, -kPi, 2 * kPi, 1e-30f, 100.0f, -1000.5f,
                                 std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    // Either side of half a turn and of a whole one, a few steps of the last bit.
    for (float edge : {kPi, -kPi, 2 * kPi}) {
        float below = edge, above = edge;
        for (int i = 0; i < 4; ++i) {
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, 10 * edge);
            angles.insert(angles.end(), {below, above});
        }
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i) angles.push_back(draw(rng, 8));
    for (float a : angles)
        for (float b : {0.0f, -0.0f, 0.5f, -kPi, kPi * 0.5f, 3.0f}) {
            float want = std::fabs(std::remainder(a - b, 2 * kPi));
            EXPECT_TRUE(sameBits(angleGap(a, b), want)) << a << " - " << b;
        }
}

}  // namespace
