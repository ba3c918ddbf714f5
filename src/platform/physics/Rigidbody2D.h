#pragma once
// A physics body: makes its object (and the colliders on it and on children without a body of their
// own) move under gravity, velocity, impulses and contacts.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/FieldCodec.h"
#include "platform/physics/PhysicsWorld.h"

class b2Body;

namespace gr {

template <class T> class TypeBuilder;
class PhysicsWorld;
class Collider2D;

/// How a body moves. Dynamic: gravity, forces and contacts move it. Kinematic: only its velocity
/// (set by code) moves it; contacts never push it. Static: never moves unless code moves its object.
enum class BodyType { Dynamic, Kinematic, Static };

/// Scene data: "dynamic", "kinematic" or "static".
template <>
struct FieldCodec<BodyType> {
    static bool read(const nlohmann::json& j, BodyType& v, LoadContext& ctx, std::string& e);
    static void copy(BodyType& d, const BodyType& s, CopyContext&) { d = s; }
};

/// A body's mass: finite and above 0 (checked when read).
struct BodyMass { float value = 1; };

template <>
struct FieldCodec<BodyMass> {
    static bool read(const nlohmann::json& j, BodyMass& v, LoadContext& ctx, std::string& e);
    static void copy(BodyMass& d, const BodyMass& s, CopyContext&) { d = s; }
};

/// A 2D physics body. Scene fields: "bodyType" ("dynamic" default, "kinematic", "static"),
/// "gravityScale" (1), "mass" (1), "fixedRotation" (false), "linearDrag" (0), "angularDrag" (0.05),
/// "awake" (true: never falls asleep, so triggers on it always see newcomers), "velocity" [x, y].
/// Owned by its SceneObject; game thread only. The body is in the physics world while the component
/// is enabled on an active object. Its object's transform and the body follow each other: a position
/// or rotation set by code moves the body at the next physics step, and each step writes the body's
/// pose back to the object. Every setter may be called at any time, also while out of the world
/// (the value is kept and applied when the body joins).
class Rigidbody2D : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    BodyType bodyType() const { return type_; }
    void setBodyType(BodyType t);

    /// Linear velocity in world units per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    /// Angular velocity in degrees per second (counter-clockwise positive).
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    /// Multiplies the world gravity for this body; negative turns gravity over.
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float s);
    float mass() const { return mass_.value; }
    /// Values at or below zero are ignored (a body always has mass).
    void setMass(float m);
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool f);
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float d);
    /// True: the body never sleeps.
    bool keepAwake() const { return keepAwake_; }
    void setKeepAwake(bool a);

    /// An instantaneous change of momentum at the centre of mass (dynamic bodies only).
    void addImpulse(Vec2 impulse);
    /// A force applied over the next physics step (dynamic bodies only).
    void addForce(Vec2 force);

    /// The body's world position (its object's when out of the world, or when code has moved the
    /// object since the last step).
    Vec2 position() const;
    /// The body's rotation about z in degrees.
    float rotation() const;
    /// Moves the body and its object at once (a teleport: velocity is kept).
    void setPosition(Vec2 p);

    /// In the physics world now.
    bool inWorld() const { return body_ != nullptr; }

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    /// Registration only.
    static void describe(TypeBuilder<Rigidbody2D>& t);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    friend class Collider2D;

    BodyType type_ = BodyType::Dynamic;
    float gravityScale_ = 1;
    BodyMass mass_;
    bool fixedRotation_ = false;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    bool keepAwake_ = true;
    Vec2 velocity_;          // kept while out of the world
    float angularVelocity_ = 0;

    // Owned by the PhysicsWorld.
    b2Body* body_ = nullptr;        // the body itself
    b2Body* sensorBody_ = nullptr;  // a non-dynamic body's triggers ride here (see docs/physics.md)
    bool wantInWorld_ = false;      // onEnabled ran without onDisabled
    bool destroyed_ = false;
    int worldIndex_ = -1;           // slot in the world's body list
    uint64_t syncedVersion_ = 0;    // transform version last seen by the world
    float writtenAngle_ = 0;
    int layer_ = 0;                 // its object's layer at the last step
    physics_detail::PoseAngle poseAngle_;  // the angle its last following was read with
};

}  // namespace gr
