#pragma once
// Colliders: the shapes an object has in the physics world (box, circle, polygon; the tilemap
// collider is in TilemapCollider2D.h).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/data/FieldCodec.h"
#include "platform/physics/PhysicsWorld.h"

class b2Body;
class b2Fixture;

namespace gr {

template <class T> class TypeBuilder;
class PhysicsWorld;
class Rigidbody2D;
class SceneObject;
namespace physics_detail { struct ShapeSet; struct Placement; }

/// A box size [w, h]: both finite and above 0.001 (checked when read).
struct BoxSize { Vec2 value{1, 1}; };
/// A circle radius: finite and above 0.001 (checked when read).
struct CircleRadius { float value = 0.5f; };
/// Polygon points [[x, y], ...]: 3 to 8 finite points forming a convex shape with area
/// (checked when read; the order may be either way round).
struct PolygonPoints { std::vector<Vec2> value; };

template <>
struct FieldCodec<BoxSize> {
    static bool read(const nlohmann::json& j, BoxSize& v, LoadContext& ctx, std::string& e);
    static void copy(BoxSize& d, const BoxSize& s, CopyContext&) { d = s; }
};
template <>
struct FieldCodec<CircleRadius> {
    static bool read(const nlohmann::json& j, CircleRadius& v, LoadContext& ctx, std::string& e);
    static void copy(CircleRadius& d, const CircleRadius& s, CopyContext&) { d = s; }
};
template <>
struct FieldCodec<PolygonPoints> {
    static bool read(const nlohmann::json& j, PolygonPoints& v, LoadContext& ctx, std::string& e);
    static void copy(PolygonPoints& d, const PolygonPoints& s, CopyContext&) { d = s; }
};

namespace physics {
/// The most points a polygon collider may have.
constexpr int kMaxPolygonPoints = 8;
/// Why `points` cannot be a polygon collider, or empty when they can.
std::string polygonProblem(const std::vector<Vec2>& points);
}  // namespace physics

/// Base of every collider. Scene fields: "isTrigger" (false), "offset" [x, y] (object space),
/// "friction" (0.4), "bounciness" (0), "pressTarget" (an object that receives this collider's
/// pointer presses; see docs/physics.md for the rule without it).
/// The enabled flag is Component::setEnabled: a collider is in the physics world while it is
/// enabled on an active object and its body (if any) is in the world. Its body is the Rigidbody2D
/// on its object or on the nearest ancestor that has one; without one it is fixed in the world and
/// follows its object when code moves it. Its layer is its object's layer (SceneObject::layer).
/// Owned by its SceneObject; game thread only.
class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger() const { return trigger_; }
    /// Switches trigger mode; contacts under the old mode end, the new mode's begin at the next step.
    void setTrigger(bool t);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o);
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    /// The object that receives presses on this collider, or null for the default rule.
    SceneObject* pressTarget() const { return pressTarget_.get(); }
    void setPressTarget(SceneObject* o) { pressTarget_ = Ref<SceneObject>(o); }

    /// The body this collider belongs to (own object or nearest ancestor), or null.
    Rigidbody2D* attachedBody() const;
    /// In the physics world now.
    bool inWorld() const { return !fixtures_.empty(); }
    /// The collider's current shape contains the world point (false when not in the world).
    virtual bool overlapPoint(Vec2 world) const;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

protected:
    /// The collider's shapes, in the object's own space (offset included, scale not yet applied).
    /// False (with `error`) when the collider has no usable shape at its object's current scale.
    virtual bool buildShapes(physics_detail::ShapeSet& out, const physics_detail::Placement& where,
                             std::string& error) const = 0;
    /// The shape changed (a setter): rebuild it in the world at the next step.
    void shapeChanged();
    /// Registration of the base fields, for the concrete types' describe().
    template <class T>
    static void describeBase(TypeBuilder<T>& t);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    bool trigger_ = false;
    Vec2 offset_;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    Ref<SceneObject> pressTarget_;

    // Owned by the PhysicsWorld.
    std::vector<b2Fixture*> fixtures_;
    b2Body* host_ = nullptr;            // the b2Body the fixtures are on
    bool ownsHost_ = false;             // host made for this collider alone (no Rigidbody2D)
    bool followsBody_ = false;          // on its body's own object: the body's checks cover it
    Rigidbody2D* body_ = nullptr;       // the attached body while in the world
    bool wantInWorld_ = false;          // onEnabled ran without onDisabled
    bool shapeDirty_ = false;
    bool reported_ = false;             // a bad shape was reported once
    int worldIndex_ = -1;               // slot in the world's collider list
    uint64_t syncedVersion_ = 0;        // transform version last seen by the world
    uint64_t sequence_ = 0;             // when it joined the world (ties in picking)
    int layer_ = 0;                     // the layer its filter was made with
    float placement_[6] = {0, 0, 0, 0, 0, 0};  // object-to-host map its shapes were made with
    uint64_t queryStamp_ = 0;           // last area query that reported it
    physics_detail::PoseAngle poseAngle_;  // the angle its own host last followed it with
};

/// A box. Scene field "size" [w, h] (default [1, 1]), centred on "offset".
class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_.value; }
    /// False (and unchanged) for a size that is not finite or not above 0.001.
    bool setSize(Vec2 s);
    static void describe(TypeBuilder<BoxCollider2D>& t);

protected:
    bool buildShapes(physics_detail::ShapeSet& out, const physics_detail::Placement& where,
                     std::string& error) const override;

private:
    BoxSize size_;
};

/// A circle. Scene field "radius" (default 0.5), centred on "offset"; scaled by the larger of the
/// object's x and y scale.
class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_.value; }
    /// False (and unchanged) for a radius that is not finite or not above 0.001.
    bool setRadius(float r);
    static void describe(TypeBuilder<CircleCollider2D>& t);

protected:
    bool buildShapes(physics_detail::ShapeSet& out, const physics_detail::Placement& where,
                     std::string& error) const override;

private:
    CircleRadius radius_;
};

/// A convex polygon of 3 to 8 points (a slope's triangle). Scene field "points" [[x, y], ...],
/// shifted by "offset".
class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D();
    const std::vector<Vec2>& points() const { return points_.value; }
    /// False (and unchanged) when the points are not a usable polygon (physics::polygonProblem).
    bool setPoints(const std::vector<Vec2>& pts);
    static void describe(TypeBuilder<PolygonCollider2D>& t);

protected:
    bool buildShapes(physics_detail::ShapeSet& out, const physics_detail::Placement& where,
                     std::string& error) const override;

private:
    PolygonPoints points_;
};

template <class T>
void Collider2D::describeBase(TypeBuilder<T>& t) {
    t.field("isTrigger", static_cast<bool T::*>(&Collider2D::trigger_));
    t.field("offset", static_cast<Vec2 T::*>(&Collider2D::offset_));
    t.field("friction", static_cast<float T::*>(&Collider2D::friction_));
    t.field("bounciness", static_cast<float T::*>(&Collider2D::bounciness_));
    t.field("pressTarget", static_cast<Ref<SceneObject> T::*>(&Collider2D::pressTarget_));
}

}  // namespace gr
