/*
 * Keeps a collider's settings and passes changes on to the current engine's physics world.
 * Friction and bounciness go straight to the existing fixtures, while a new offset or trigger mode
 * is reported to the world. Nothing is reported while host_ is null.
 */
#include "platform/physics/Collider2D.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

namespace {
PhysicsWorld& world() { return Engine::current().system<PhysicsWorld>(); }
}  // namespace

Collider2D::Collider2D() = default;
Collider2D::~Collider2D() = default;

void Collider2D::setTrigger(bool t) {
    if (trigger_ == t) return;
    trigger_ = t;
    // A trigger may need another Box2D body (see docs/physics.md), so its fixtures are made anew.
    if (host_) world().colliderChanged(*this, true);
}

void Collider2D::setOffset(Vec2 o) {
    // Non-finite offsets are dropped, and an equal one returns early to spare a needless rebuild.
    if (!(std::isfinite(o.x) && std::isfinite(o.y)) || o == offset_) return;
    offset_ = o;
    shapeChanged();
}

void Collider2D::setFriction(float f) {
    if (!std::isfinite(f) || f < 0) return;
    friction_ = f;
    for (b2Fixture* fx : fixtures_) fx->SetFriction(f);
}

void Collider2D::setBounciness(float b) {
    if (!std::isfinite(b) || b < 0) return;
    bounciness_ = b;
    for (b2Fixture* fx : fixtures_) fx->SetRestitution(b);
}

Rigidbody2D* Collider2D::attachedBody() const {
    // While in the world the attached body is already known; otherwise the search below starts at
    // the own object and climbs the parents, so the nearest live body wins.
    if (body_) return body_;
    for (SceneObject* o = &object(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* rb = componentCast<Rigidbody2D>(c.get()); rb && rb->alive() && !rb->destroyed_) return rb;
    return nullptr;
}

bool Collider2D::overlapPoint(Vec2 p) const {
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint({p.x, p.y})) return true;
    return false;
}

void Collider2D::shapeChanged() {
    // False means only the shape changed, unlike the trigger switch, which passes true.
    if (host_) world().colliderChanged(*this, false);
}

void Collider2D::onEnabled() { world().colliderEnabled(*this); }
void Collider2D::onDisabled() { world().colliderDisabled(*this); }
void Collider2D::onDestroyed() {
    // Covers a collider destroyed while still enabled or hosted; one that is neither has nothing
    // to take out.
    if (wantInWorld_ || host_) world().colliderDisabled(*this);
}

}  // namespace gr
