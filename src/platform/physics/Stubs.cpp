// Placeholder bodies while the physics world is being written.
#include <cmath>

#include "platform/data/TypeBuilder.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Tilemap.h"

namespace gr {

// Matches the exact lower-case words, so "Dynamic" or a JSON number falls through to the error. On
// failure v keeps the value it had.
bool FieldCodec<BodyType>::read(const nlohmann::json& j, BodyType& v, LoadContext&, std::string& e) {
    if (j == "dynamic") v = BodyType::Dynamic;
    else if (j == "kinematic") v = BodyType::Kinematic;
    else if (j == "static") v = BodyType::Static;
    else { e = "expected \"dynamic\", \"kinematic\" or \"static\""; return false; }
    return true;
}
// Hands the wrapped value to the Vec2 codec, so its accepted forms and error texts apply
// unchanged; nothing about the size itself is checked here.
bool FieldCodec<BoxSize>::read(const nlohmann::json& j, BoxSize& v, LoadContext& c, std::string& e) {
    return FieldCodec<Vec2>::read(j, v.value, c, e);
}
bool FieldCodec<CircleRadius>::read(const nlohmann::json& j, CircleRadius& v, LoadContext& c, std::string& e) {
    return FieldCodec<float>::read(j, v.value, c, e);
}
bool FieldCodec<PolygonPoints>::read(const nlohmann::json& j, PolygonPoints& v, LoadContext& c, std::string& e) {
    return FieldCodec<std::vector<Vec2>>::read(j, v.value, c, e);
}
namespace physics {
// Gives back an empty string whatever the points are; the outline is not examined.
std::string polygonProblem(const std::vector<Vec2>&) { return {}; }
Collider2D* overlapArea(Vec2, Vec2, uint32_t) { return nullptr; }
std::vector<Collider2D*> overlapAreaAll(Vec2, Vec2, uint32_t) { return {}; }
// Clears out first so hits from an earlier call cannot linger in a reused vector, and the returned
// 0 agrees with its size.
int overlapAreaAll(Vec2, Vec2, uint32_t, std::vector<Collider2D*>& out) { out.clear(); return 0; }
Collider2D* overlapPoint(Vec2, uint32_t) { return nullptr; }
// A constant: a value passed to setGravity is dropped, so this still answers (0, -9.81)
// afterwards. PhysicsWorld::gravity repeats the number, so change both together.
Vec2 gravity() { return {0, -9.81f}; }
void setGravity(Vec2) {}
// Every pair of layers collides, even after setLayersCollide was called with false for it.
bool layersCollide(int, int) { return true; }
void setLayersCollide(int, int, bool) {}
}  // namespace physics

Rigidbody2D::Rigidbody2D() = default;
Rigidbody2D::~Rigidbody2D() = default;
void Rigidbody2D::setBodyType(BodyType t) { type_ = t; }
Vec2 Rigidbody2D::velocity() const { return velocity_; }
// Only stores the value for velocity() and addImpulse; nothing in this file turns it into movement
// of the transform.
void Rigidbody2D::setVelocity(Vec2 v) { velocity_ = v; }
float Rigidbody2D::angularVelocity() const { return angularVelocity_; }
void Rigidbody2D::setAngularVelocity(float d) { angularVelocity_ = d; }
void Rigidbody2D::setGravityScale(float s) { gravityScale_ = s; }
// Zero, negative and NaN masses are ignored and the previous mass stays, because addImpulse
// divides by mass_.
void Rigidbody2D::setMass(float m) { if (m > 0) mass_ = m; }
void Rigidbody2D::setFixedRotation(bool f) { fixedRotation_ = f; }
void Rigidbody2D::setLinearDrag(float d) { linearDrag_ = d; }
void Rigidbody2D::setKeepAwake(bool a) { keepAwake_ = a; }
// Changes velocity at once by impulse over mass: with mass 2 and velocity (1, 0), an impulse of
// (4, 0) gives (3, 0).
void Rigidbody2D::addImpulse(Vec2 i) { velocity_ += i / mass_; }
void Rigidbody2D::addForce(Vec2) {}
// The transform is the one store of position and rotation, so moving the object by other means
// shows up here immediately.
Vec2 Rigidbody2D::position() const { return transform().position().xy(); }
float Rigidbody2D::rotation() const { return transform().eulerAngles().z; }
// Carries the current z over, so a move in the plane leaves the object's depth alone.
void Rigidbody2D::setPosition(Vec2 p) { transform().setPosition({p, transform().position().z}); }
void Rigidbody2D::onEnabled() {}
void Rigidbody2D::onDisabled() {}
void Rigidbody2D::onDestroyed() {}
// Binds each scene key to the member that holds it. The key is not always the member's name:
// "awake" fills keepAwake_. The angular velocity has no key.
void Rigidbody2D::describe(TypeBuilder<Rigidbody2D>& t) {
    t.field("bodyType", &Rigidbody2D::type_);
    t.field("gravityScale", &Rigidbody2D::gravityScale_);
    t.field("mass", &Rigidbody2D::mass_);
    t.field("fixedRotation", &Rigidbody2D::fixedRotation_);
    t.field("linearDrag", &Rigidbody2D::linearDrag_);
    t.field("angularDrag", &Rigidbody2D::angularDrag_);
    t.field("awake", &Rigidbody2D::keepAwake_);
    t.field("velocity", &Rigidbody2D::velocity_);
}
GR_REGISTER(Rigidbody2D) { Rigidbody2D::describe(t); }

Collider2D::Collider2D() = default;
Collider2D::~Collider2D() = default;
void Collider2D::setTrigger(bool t) { trigger_ = t; }
void Collider2D::setOffset(Vec2 o) { offset_ = o; }
void Collider2D::setFriction(float f) { friction_ = f; }
void Collider2D::setBounciness(float b) { bounciness_ = b; }
// Null even when the object has a Rigidbody2D, so callers must handle a collider without a body.
Rigidbody2D* Collider2D::attachedBody() const { return nullptr; }
bool Collider2D::overlapPoint(Vec2) const { return false; }
void Collider2D::onEnabled() {}
void Collider2D::onDisabled() {}
void Collider2D::onDestroyed() {}
void Collider2D::shapeChanged() {}
// Registers the fields shared by the collider types; each describe below calls it before adding
// its own. T must derive from Collider2D, or the casts do not compile.
template <class T>
void Collider2D::describeBase(TypeBuilder<T>& t) {
    // The member belongs to Collider2D, so its pointer has type bool Collider2D::*; the cast turns
    // it into a pointer to a member of T, matching the builder's type.
    t.field("isTrigger", static_cast<bool T::*>(&Collider2D::trigger_));
    t.field("offset", static_cast<Vec2 T::*>(&Collider2D::offset_));
    t.field("friction", static_cast<float T::*>(&Collider2D::friction_));
    t.field("bounciness", static_cast<float T::*>(&Collider2D::bounciness_));
    t.field("pressTarget", static_cast<Ref<SceneObject> T::*>(&Collider2D::pressTarget_));
}
// Takes any size, reports success and does not call shapeChanged.
bool BoxCollider2D::setSize(Vec2 s) { size_.value = s; return true; }
// Returns false with both out and error untouched, the same answer a tilemap without solid cells
// gives: no shapes and nothing to report.
bool BoxCollider2D::buildShapes(physics_detail::ShapeSet&, const physics_detail::Placement&, std::string&) const { return false; }
void BoxCollider2D::describe(TypeBuilder<BoxCollider2D>& t) { describeBase(t); t.field("size", &BoxCollider2D::size_); }
bool CircleCollider2D::setRadius(float r) { radius_.value = r; return true; }
bool CircleCollider2D::buildShapes(physics_detail::ShapeSet&, const physics_detail::Placement&, std::string&) const { return false; }
void CircleCollider2D::describe(TypeBuilder<CircleCollider2D>& t) { describeBase(t); t.field("radius", &CircleCollider2D::radius_); }
PolygonCollider2D::PolygonCollider2D() = default;
// Copies the points, so the caller may change or free its vector afterwards. polygonProblem is not
// consulted.
bool PolygonCollider2D::setPoints(const std::vector<Vec2>& p) { points_.value = p; return true; }
bool PolygonCollider2D::buildShapes(physics_detail::ShapeSet&, const physics_detail::Placement&, std::string&) const { return false; }
void PolygonCollider2D::describe(TypeBuilder<PolygonCollider2D>& t) { describeBase(t); t.field("points", &PolygonCollider2D::points_); }
// Looked up anew at each call, so no pointer is kept that could outlive the Tilemap.
Tilemap* TilemapCollider2D::tilemap() const { return object().getComponent<Tilemap>(); }
bool TilemapCollider2D::overlapPoint(Vec2) const { return false; }
bool TilemapCollider2D::overlapsBox(Vec2, Vec2) const { return false; }
bool TilemapCollider2D::buildShapes(physics_detail::ShapeSet&, const physics_detail::Placement&, std::string&) const { return false; }
// Only the shared fields: the shape comes from the Tilemap on the same object, so there is no size
// or outline to load.
void TilemapCollider2D::describe(TypeBuilder<TilemapCollider2D>& t) { describeBase(t); }
GR_REGISTER(BoxCollider2D) { BoxCollider2D::describe(t); }
GR_REGISTER(CircleCollider2D) { CircleCollider2D::describe(t); }
GR_REGISTER(PolygonCollider2D) { PolygonCollider2D::describe(t); }
GR_REGISTER(TilemapCollider2D) { TilemapCollider2D::describe(t); }

// Without members there is nowhere to keep settings or bodies, which is why the methods below
// answer with constants.
struct PhysicsWorld::Impl {};
PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::onPointer(Engine&) {}
void PhysicsWorld::onPhysicsStep(Engine&, float) {}
Vec2 PhysicsWorld::gravity() const { return {0, -9.81f}; }
void PhysicsWorld::setGravity(Vec2) {}
bool PhysicsWorld::layersCollide(int, int) const { return true; }
void PhysicsWorld::setLayersCollide(int, int, bool) {}
// Unlike the free overlapAreaAll, this leaves the caller's vector as it was, so go by the returned
// 0 and not by the vector's size.
int PhysicsWorld::overlapBox(Vec2, Vec2, uint32_t, std::vector<Collider2D*>&, bool) { return 0; }
int PhysicsWorld::overlapPoint(Vec2, uint32_t, std::vector<Collider2D*>&, bool) { return 0; }
Collider2D* PhysicsWorld::pick(Vec2) const { return nullptr; }
// The collider's own object receives the press; pressTarget_ is not looked at. The result is never
// null.
SceneObject* PhysicsWorld::pressReceiver(Collider2D& c) { return &c.object(); }
PhysicsStats PhysicsWorld::stats() const { return {}; }
// There is no Box2D world behind this class here, so check for null before using the result.
b2World* PhysicsWorld::box2d() { return nullptr; }
// These notifications keep no reference to the body or collider, so destroying one leaves no stale
// pointer in the world.
void PhysicsWorld::bodyEnabled(Rigidbody2D&) {}
void PhysicsWorld::bodyDisabled(Rigidbody2D&) {}
void PhysicsWorld::bodyDestroyed(Rigidbody2D&) {}
void PhysicsWorld::bodyChanged(Rigidbody2D&) {}
void PhysicsWorld::colliderEnabled(Collider2D&) {}
void PhysicsWorld::colliderDisabled(Collider2D&) {}
void PhysicsWorld::colliderChanged(Collider2D&, bool) {}

}  // namespace gr
