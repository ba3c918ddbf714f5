// World positions and rotations kept between calls must follow every change up the parents.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "support/Harness.h"

using namespace gr;

namespace {

// A chain of Top, Mid and Leaf, with Other as a separate root to move things to. Mid has a
// negative, uneven scale and every object is turned, so a wrong order of scale, turn and offset
// shows up in the numbers.
struct TransformChain : ::testing::Test, gr::test::Harness {
    TransformChain() : Harness(std::filesystem::path()) {
        loadSceneJson("Fixture", nlohmann::json::parse(R"({"objects":[]})"));
        Scene& s = eng.scene();
        top = &s.createObject("Top");
        mid = &s.createObject("Mid", top);
        leaf = &s.createObject("Leaf", mid);
        other = &s.createObject("Other");
        top->transform().setLocalPosition({1.5f, -2.25f, 0});
        top->transform().setLocalEulerAngles({0, 0, 33});
        mid->transform().setLocalPosition({0.3f, 0.7f, 0});
        mid->transform().setLocalScale({-1.2f, 0.8f, 1});
        mid->transform().setLocalEulerAngles({0, 0, -71});
        leaf->transform().setLocalPosition({2.1f, 0.05f, 0});
        leaf->transform().setLocalEulerAngles({0, 0, 12});
        other->transform().setLocalPosition({-4, 3, 0});
        other->transform().setLocalEulerAngles({0, 0, 120});
    }
    SceneObject *top = nullptr, *mid = nullptr, *leaf = nullptr, *other = nullptr;
};

// Compares bit patterns because == takes 0.0 and -0.0 as equal and a NaN as different from itself.
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameBits(Vec3 a, Vec3 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }
bool sameBits(Quat a, Quat b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) && sameBits(a.w, b.w); }

/// The world pose computed from scratch: each parent's map applied in turn, rotations multiplied
/// from the top down, nothing kept.
Vec3 freshPosition(const Transform& t) {
    const Transform* p = t.parent();
    return p ? p->transformPoint(t.localPosition()) : t.localPosition();
}
// Recurses up to the root and multiplies from there down, parent on the left. Grouping the factors
// differently could round differently and fail the bit comparison.
Quat freshRotation(const Transform& t) {
    const Transform* p = t.parent();
    return p ? freshRotation(*p) * t.localRotation() : t.localRotation();
}

}  // namespace

TEST_F(TransformChain, KeptWorldPoseMatchesAFreshComputationAfterEachKindOfChange) {
    struct Case {
        const char* change;
        std::function<void(TransformChain&)> apply;
    };
    // The changes build on each other, as all run on one fixture. When "new parent turns" runs,
    // both Leaf and Mid hang under Other, and the last case relies on the one before it having
    // taken Leaf out. Reordering them changes what is covered.
    const Case cases[] = {
        {"top moves", [](TransformChain& f) { f.top->transform().setLocalPosition({-3, 4.5f, 0}); }},
        {"top turns", [](TransformChain& f) { f.top->transform().rotateZ(17); }},
        {"middle rescaled", [](TransformChain& f) { f.mid->transform().setLocalScale({2, -0.5f, 1}); }},
        {"leaf turns only", [](TransformChain& f) { f.leaf->transform().rotateZ(-40); }},
        {"leaf moves in world", [](TransformChain& f) { f.leaf->transform().setPosition({7, -1, 0}); }},
        {"leaf to another parent, local kept", [](TransformChain& f) { f.leaf->setParent(f.other, false); }},
        {"middle to another parent, world kept", [](TransformChain& f) { f.mid->setParent(f.other, true); }},
        {"new parent turns", [](TransformChain& f) { f.other->transform().rotateZ(5); }},
        {"leaf to the top of the scene", [](TransformChain& f) { f.leaf->setParent(nullptr, false); }},
        {"leaf back under the middle", [](TransformChain& f) { f.leaf->setParent(f.mid, true); }},
    };
    for (const Case& c : cases) {
        // Read first, so every object holds a world pose from before the change.
        for (SceneObject* o : {top, mid, leaf, other}) {
            (void)o->transform().position();
            (void)o->transform().rotation();
        }
        // The poses read just above are now out of date wherever the change reaches, so a kept
        // value that was not renewed differs from the fresh one.
        c.apply(*this);
        for (SceneObject* o : {top, mid, leaf, other}) {
            const Transform& t = o->transform();
            EXPECT_TRUE(sameBits(t.position(), freshPosition(t))) << c.change << ": position of " << o->name;
            EXPECT_TRUE(sameBits(t.rotation(), freshRotation(t))) << c.change << ": rotation of " << o->name;
        }
    }
}

TEST_F(TransformChain, VersionChangesForEveryChangeAboveAndOnlyThen) {
    const Transform& t = leaf->transform();
    uint64_t v = t.version();
    (void)t.position();
    EXPECT_EQ(t.version(), v) << "reading changes nothing";
    // Other is not among Leaf's parents yet, so its move must leave Leaf's version alone.
    other->transform().setLocalPosition({0, 0, 0});
    EXPECT_EQ(t.version(), v) << "an unrelated object moved";
    top->transform().setLocalScale({1, 1, 1});
    EXPECT_NE(t.version(), v) << "setting a value above counts even when it is the same";
    // Taken again so that the next check sees the effect of the new parent alone.
    v = t.version();
    leaf->setParent(other, false);
    EXPECT_NE(t.version(), v) << "a new parent";
}

TEST(TransformPoints, EachPointAsTransformPointGivesIt) {
    gr::test::Harness h{std::filesystem::path()};
    h.loadSceneJson("Fixture", nlohmann::json::parse(R"({"objects":[]})"));
    SceneObject& a = h.eng.scene().createObject("A");
    SceneObject& b = h.eng.scene().createObject("B", &a);
    a.transform().setLocalPosition({0.1f, 0.2f, 0});
    a.transform().setLocalEulerAngles({0, 0, 77});
    b.transform().setLocalScale({-3, 0.25f, 1});
    b.transform().setLocalEulerAngles({0, 0, -190});
    // The origin shows the offset alone, the two unit points show each axis, and the last has a
    // negative zero and a depth.
    Vec3 pts[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.0f, 2.5f, -1}};
    Vec3 want[4];
    // Worked out first, since transformPoints overwrites the array it is given.
    for (int i = 0; i < 4; ++i) want[i] = b.transform().transformPoint(pts[i]);
    b.transform().transformPoints(pts, 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(sameBits(pts[i], want[i])) << "point " << i;
}

TEST(TurnAboutZ, GivesTheBitsOfTheFullThreeAxisProduct) {
    // The product fromEuler forms for any angles, written out, with the x and y halves at zero.
    auto full = [](float zDeg) {
        // A quaternion holds the sine and cosine of half the angle, hence the 0.5 after the change
        // to radians.
        float zero = 0, hz = zDeg * kDegToRad * 0.5f;
        // With zero angles both come out as (0, 0, 0, 1), the identity. Mathematically only qz is
        // left, but the full product can still affect the signs of zeros and the rounding, which
        // is what the bit comparison watches.
        Quat qx{std::sin(zero), 0, 0, std::cos(zero)}, qy{0, std::sin(zero), 0, std::cos(zero)};
        Quat qz{0, 0, std::sin(hz), std::cos(hz)};
        return (qy * qx * qz).normalized();
    };
    // Signed zeros, values too small for a normal float, quarter and full turns, and angles far
    // beyond one turn.
    std::vector<float> angles = {0.0f, -0.0f, 1e-40f, -1e-40f, 1e-30f, 90, -90, 180, -180, 270, 360, -720, 1e7f, -3e9f};
    // Adds 400001 angles from -2740 to 2740 degrees, more than seven turns each way.
    for (int i = -200000; i <= 200000; ++i) angles.push_back(static_cast<float>(i) * 0.0137f);
    for (float a : angles) {
        // ASSERT stops at the first mismatch, where EXPECT could print a failure for each of the
        // many angles.
        ASSERT_TRUE(sameBits(Quat::fromEuler(0, 0, a), full(a))) << a;
        ASSERT_TRUE(sameBits(Quat::fromAngleZ(a), full(a))) << a;
    }
}
