#pragma once
// Inside the physics world: the Box2D world, the shape sets colliders build, the contact buffer.
// Engine-internal (includes Box2D); game code never includes this.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsWorld.h"

namespace gr {
class Transform;
class TilemapCollider2D;
class Engine;
}

namespace gr::physics_detail {

/// Shapes in the frame of the Box2D body that will carry them.
struct ShapeSet {
    struct Poly {
        b2Vec2 v[b2_maxPolygonVertices];
        int count = 0;
    };
    struct Circle {
        b2Vec2 center;
        float radius = 0;
    };
    std::vector<Poly> polys;
    std::vector<Circle> circles;
    std::vector<std::vector<b2Vec2>> loops;  // closed outlines, solid on the left
    int loopCount = 0;                       // loops in use (the vectors are kept for reuse)

    void clear() {
        polys.clear();
        circles.clear();
        loopCount = 0;
    }
    std::vector<b2Vec2>& addLoop() {
        if (loopCount == static_cast<int>(loops.size())) loops.emplace_back();
        auto& l = loops[static_cast<size_t>(loopCount++)];
        l.clear();
        return l;
    }
    /// Adds a convex polygon from any number of points; false (with `error`) when degenerate.
    bool addPolygon(const b2Vec2* pts, int n, std::string& error);
    bool addCircle(b2Vec2 center, float radius, std::string& error);
};

/// Where a collider's object sits relative to the body that carries it: object space (scale,
/// rotation and position of the object) to the body's frame, as an affine map.
struct Placement {
    float a = 1, b = 0, c = 0, d = 1;  // [a c; b d] applied to (x, y)
    float tx = 0, ty = 0;
    b2Vec2 objectOrigin;   // the object's world position, in the body's frame
    b2Vec2 worldX{1, 0};   // the world x and y axes in the body's frame (tilemaps ignore rotation)
    b2Vec2 worldY{0, 1};

    b2Vec2 map(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// A point given in world axes relative to the object's position (no rotation, no scale).
    b2Vec2 mapUnrotated(Vec2 p) const {
        return {objectOrigin.x + worldX.x * p.x + worldY.x * p.y, objectOrigin.y + worldX.y * p.x + worldY.y * p.y};
    }
    /// How much a radius grows: the longer of the mapped unit axes.
    float radiusScale() const;
    bool sameAs(const float other[6]) const;
    void store(float out[6]) const;
};

/// A 2D pose read from a transform: world position and rotation about z (radians).
struct Pose {
    b2Vec2 p;
    float angle = 0;
};
Pose poseOf(const Transform& t);
/// The same pose, the angle taken from `last` when the rotation is the one it was read from.
Pose poseOf(const Transform& t, PoseAngle& last);
/// How far apart two angles are, in radians, the whole turns taken out (0 to pi).
inline float angleGap(float a, float b) {
    float d = a - b;
    // Up to half a turn the remainder is the difference itself, exactly (the quotient rounds to 0,
    // a tie to the even 0), so only larger gaps need the library call.
    if (std::fabs(d) <= kPi) return std::fabs(d);
    return std::fabs(std::remainder(d, 2 * kPi));
}
/// The map from `objectT`'s space to the frame of a body posed at `host`.
Placement placementOf(const Transform& objectT, const Pose& host);
/// Whether placementOf(objectT, host) would differ from the placement `made` (Placement::store),
/// as Placement::sameAs judges it.
bool placementMoved(const Transform& objectT, const Pose& host, const float made[6]);

/// The corners of an upright box, counter-clockwise from the lower left, each the very point Box2D's
/// b2PolygonShape::SetAsBox(half.x, half.y, centre, 0) makes: what a distance test needs of the
/// box, without the normals and centroid a shape also works out.
void boxCorners(b2Vec2 half, b2Vec2 centre, b2Vec2 out[4]);

/// One recorded contact change, dispatched after the step.
struct ContactEvent {
    Ref<Collider2D> a, b;
    bool begin = true;
    bool trigger = false;
    Vec2 normal;  // from a towards b
    Vec2 point;
};

/// Touching Box2D contacts between two colliders (one per pair of shape pieces).
struct PairCount {
    uint64_t a = 0, b = 0;  // collider ids, a < b
    int count = 0;
};

/// Box2D's contact callbacks: they only record. A pair of colliders begins touching when its first
/// piece-to-piece contact begins and ends when its last one ends, so a collider made of many
/// pieces (a tilemap's outlines) reports like one shape.
class ContactRecorder : public b2ContactListener {
public:
    ContactRecorder(std::vector<ContactEvent>& out, std::vector<PairCount>& pairs) : out_(out), pairs_(pairs) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

private:
    void record(b2Contact* contact, bool begin);
    std::vector<ContactEvent>& out_;
    std::vector<PairCount>& pairs_;
};

/// The collider a fixture was made for (asked for every fixture the sync and the queries walk).
inline Collider2D* colliderOf(const b2Fixture* f) {
    return f ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

}  // namespace gr::physics_detail

namespace gr {

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // --- membership (PhysicsWorld.cpp) ---
    void bodyEnabled(Rigidbody2D& b);
    void bodyDisabled(Rigidbody2D& b);
    void bodyDestroyed(Rigidbody2D& b);
    void bodyChanged(Rigidbody2D& b);
    void colliderEnabled(Collider2D& c);
    void colliderDisabled(Collider2D& c);
    void colliderChanged(Collider2D& c, bool rebuild);
    static Rigidbody2D* findBody(const Collider2D& c);
    static bool shouldMeet(const Collider2D& a, const Collider2D& b, const uint32_t* masks);
    void createBody(Rigidbody2D& b);
    void destroyBody(Rigidbody2D& b);
    b2Body* sensorBodyFor(Rigidbody2D& b);
    /// Colliders below `b` (itself included) that are enabled and belong to it, not yet placed.
    void attachWaiting(Rigidbody2D& b);
    void attach(Collider2D& c);
    void detach(Collider2D& c);
    bool makeFixtures(Collider2D& c);
    /// Shapes anew after a change of shape or placement; in place when the fixtures allow it.
    void reshape(Collider2D& c);
    void destroyFixtures(Collider2D& c);
    void updateMass(Rigidbody2D& b);
    void unlist(Rigidbody2D& b);
    void unlist(Collider2D& c);
    b2Filter filterFor(int layer) const;
    physics_detail::Pose hostPose(const Collider2D& c) const;
    void report(Collider2D& c, const std::string& problem);

    // --- the step (PhysicsStep.cpp) ---
    void step(float dt);
    template <class FixtureHit, class MapHit>
    int query(b2AABB area, uint32_t mask, std::vector<Collider2D*>& out, bool firstOnly, FixtureHit hitsFixture,
              MapHit hitsMap);
    void syncBeforeStep();
    /// Layer and shape of a collider whose object code has touched.
    void checkCollider(Collider2D& c, const physics_detail::Pose& host);
    void writeBack();
    void dispatch();
    void deliver(const physics_detail::ContactEvent& e, bool fromB);

    // --- queries and the pointer (PhysicsQueries.cpp) ---
    int overlapBox(Vec2 lo, Vec2 hi, uint32_t mask, std::vector<Collider2D*>& out, bool firstOnly);
    int overlapPoint(Vec2 p, uint32_t mask, std::vector<Collider2D*>& out, bool firstOnly);
    Collider2D* pick(Vec2 p);
    void pointer(Engine& engine);
    static bool takeForQuery(const Collider2D& c, uint64_t stamp, uint32_t mask);
    static void markQueried(Collider2D& c, uint64_t stamp);
    static uint64_t sequenceOf(const Collider2D& c);

    b2World world;
    std::vector<physics_detail::ContactEvent> events;
    std::vector<physics_detail::PairCount> pairs;
    physics_detail::ContactRecorder recorder;
    std::unique_ptr<b2ContactFilter> filter;
    std::vector<Rigidbody2D*> bodies;     // Rigidbody2D components with a Box2D body
    std::vector<Collider2D*> colliders;   // colliders placed on a host (fixtures may be empty on a bad shape)
    std::vector<TilemapCollider2D*> tilemaps;  // placed tilemap colliders (they watch their map)
    uint32_t masks[32];
    uint64_t nextSequence = 1;
    uint64_t queryStamp = 0;
    physics_detail::ShapeSet scratch;
    std::vector<Collider2D*> pickScratch;
    Ref<SceneObject> pressed;             // object that took the current pointer press
};

}  // namespace gr
