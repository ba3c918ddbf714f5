#pragma once
// The physics world: one Box2D world behind the engine's bodies and colliders.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/System.h"

class b2World;

namespace gr {

class Collider2D;
class Rigidbody2D;
class SceneObject;

namespace physics_detail {
/// The world rotation a body or collider was last posed with and the angle read from it. The
/// angle is a function of the rotation's bits alone, so an equal rotation gives it again.
struct PoseAngle {
    Quat rotation{0, 0, 0, 0};  // no turn is all zeros: the first pose always computes
    float radians = 0;
};
}  // namespace physics_detail

/// Counts of what is in the world (tests, tools, benchmarks).
struct PhysicsStats {
    int bodies = 0;      ///< Rigidbody2D components in the world
    int colliders = 0;   ///< collider components in the world
    int b2Bodies = 0;    ///< Box2D bodies, helpers included
    int b2Fixtures = 0;  ///< Box2D fixtures
};

/// The engine's physics system: `engine().system<PhysicsWorld>()`. Owned by the Engine; game thread
/// only. Each physics step it moves bodies whose objects code has moved, steps Box2D (velocity 8,
/// position 3 iterations), writes body poses back to their objects and then calls the contact hooks
/// of the behaviours involved. Once per frame it turns presses of the primary pointer into
/// onPointerDown / onPointerUp calls. Game code normally uses Physics.h instead.
class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    int order() const override { return 100; }
    void onPointer(Engine& engine) override;
    void onPhysicsStep(Engine& engine, float dt) override;

    Vec2 gravity() const;
    void setGravity(Vec2 g);
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);

    /// Colliders on the mask's layers overlapping the rectangle (exact test), appended to `out`.
    /// With `firstOnly`, stops at the first. Returns how many were appended.
    int overlapBox(Vec2 cornerA, Vec2 cornerB, uint32_t layerMask, std::vector<Collider2D*>& out,
                   bool firstOnly);
    /// Colliders containing the point, appended to `out`.
    int overlapPoint(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& out, bool firstOnly);
    /// The collider that a press at this world point lands on: the one nearest the camera
    /// (smallest world z) among those containing it; null when none.
    Collider2D* pick(Vec2 worldPoint) const;
    /// The object whose behaviours receive a press on `c` (see docs/physics.md).
    static SceneObject* pressReceiver(Collider2D& c);

    PhysicsStats stats() const;
    /// The Box2D world itself (benchmarks and tests that compare against raw Box2D).
    b2World* box2d();

    // --- called by the components ---
    void bodyEnabled(Rigidbody2D& b);
    void bodyDisabled(Rigidbody2D& b);
    void bodyDestroyed(Rigidbody2D& b);
    void bodyChanged(Rigidbody2D& b);
    void colliderEnabled(Collider2D& c);
    void colliderDisabled(Collider2D& c);
    void colliderChanged(Collider2D& c, bool rebuildFixtures);

    /// Implementation details (Box2D types); defined in PhysicsWorldImpl.h.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace gr
