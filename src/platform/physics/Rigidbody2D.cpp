/*
 * Keeps a physics body's settings usable whether or not a Box2D body exists yet. Property setters
 * store the value in the component and, while body_ is set, also pass it to Box2D or call
 * bodyChanged on the world; velocity getters read the live body first. The enable, disable and
 * destroy hooks hand the component to the PhysicsWorld, which owns body_. Position and rotation
 * come from the transform when its version differs from syncedVersion_, otherwise from the body.
 * Angles are degrees here and radians in Box2D.
 */
#include "platform/physics/Rigidbody2D.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace gr {

namespace {
PhysicsWorld& world() { return Engine::current().system<PhysicsWorld>(); }
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

bool FieldCodec<BodyType>::read(const nlohmann::json& j, BodyType& v, LoadContext&, std::string& e) {
    // A value that is not a string equals none of the names, so it ends in the error branch and v
    // stays as it was.
    if (j == "dynamic") v = BodyType::Dynamic;
    else if (j == "kinematic") v = BodyType::Kinematic;
    else if (j == "static") v = BodyType::Static;
    else {
        e = "expected \"dynamic\", \"kinematic\" or \"static\", got " + j.dump();
        return false;
    }
    return true;
}

bool FieldCodec<BodyMass>::read(const nlohmann::json& j, BodyMass& v, LoadContext& ctx, std::string& e) {
    float m = 0;
    if (!FieldCodec<float>::read(j, m, ctx, e)) return false;
    // Written as a negation so that NaN, which fails each comparison, is refused too.
    if (!(m > 0)) {
        e = "a mass must be above 0, got " + j.dump();
        return false;
    }
    v.value = m;
    return true;
}

Rigidbody2D::Rigidbody2D() = default;
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::setBodyType(BodyType t) {
    if (t == type_) return;
    type_ = t;
    if (body_) world().bodyChanged(*this);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
    if (!finite(v)) return;
    velocity_ = v;
    if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float d) {
    if (!std::isfinite(d)) return;
    angularVelocity_ = d;
    if (body_) body_->SetAngularVelocity(d * kDegToRad);
}

void Rigidbody2D::setGravityScale(float s) {
    if (!std::isfinite(s)) return;
    gravityScale_ = s;
    if (body_) {
        body_->SetGravityScale(s);
        // Box2D does not wake a body when its gravity scale changes, so a sleeping one would hang
        // where it is.
        body_->SetAwake(true);
    }
}

void Rigidbody2D::setMass(float m) {
    if (!(std::isfinite(m) && m > 0)) return;
    mass_.value = m;
    if (body_) world().bodyChanged(*this);
}

void Rigidbody2D::setFixedRotation(bool f) {
    fixedRotation_ = f;
    if (body_) {
        // Box2D stops the spin and recomputes the mass from the fixtures here, so the world is
        // told after this call, not before.
        body_->SetFixedRotation(f);
        world().bodyChanged(*this);
    }
}

void Rigidbody2D::setLinearDrag(float d) {
    if (!(std::isfinite(d) && d >= 0)) return;
    linearDrag_ = d;
    if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::setKeepAwake(bool a) {
    keepAwake_ = a;
    // Forbidding sleep also wakes a body that is asleep now.
    if (body_) body_->SetSleepingAllowed(!a);
}

void Rigidbody2D::addImpulse(Vec2 i) {
    // Without a body the impulse becomes a velocity change at once: an impulse of 6 on mass 2 adds
    // 3 to velocity_.
    if (type_ != BodyType::Dynamic || !finite(i)) return;
    if (body_) body_->ApplyLinearImpulseToCenter({i.x, i.y}, true);
    else velocity_ += i / mass_.value;
}

void Rigidbody2D::addForce(Vec2 f) {
    // A force needs a step to act over, so out of the world the call has no effect.
    if (type_ != BodyType::Dynamic || !finite(f)) return;
    if (body_) body_->ApplyForceToCenter({f.x, f.y}, true);
}

Vec2 Rigidbody2D::position() const {
    // Code moved the object since the last step: that is where the body goes next.
    if (!body_ || transform().version() != syncedVersion_) return transform().position().xy();
    b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    // The transform's angle lies within half a turn of zero, while Box2D does not wrap its own:
    // 370 degrees there reads as 10 here.
    if (!body_ || transform().version() != syncedVersion_) return physics_detail::poseOf(transform()).angle * kRadToDeg;
    return body_->GetAngle() * kRadToDeg;
}

void Rigidbody2D::setPosition(Vec2 p) {
    if (!finite(p)) return;
    Transform& t = transform();
    // Only x and y move; z is kept because picking orders colliders by it.
    t.setPosition({p, t.position().z});
    if (body_) world().bodyChanged(*this);
}

void Rigidbody2D::onEnabled() { world().bodyEnabled(*this); }
void Rigidbody2D::onDisabled() { world().bodyDisabled(*this); }
void Rigidbody2D::onDestroyed() { world().bodyDestroyed(*this); }

void Rigidbody2D::describe(TypeBuilder<Rigidbody2D>& t) {
    // The strings are the keys used in scene data; "awake" fills keepAwake_, and angular velocity
    // has no key.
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

}  // namespace gr
