// The physics world's membership: which Box2D bodies and fixtures stand for which components.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/TilemapCollider2D.h"

namespace gr {

using physics_detail::colliderOf;
using physics_detail::Placement;
using physics_detail::placementOf;
using physics_detail::Pose;
using physics_detail::poseOf;

namespace {

// Keeps Box2D's bodies and fixtures in line with the enabled Rigidbody2D and Collider2D
// components. Enable, disable, destroy and change calls arrive at PhysicsWorld and pass to its
// Impl, which creates or destroys bodies, attaches colliders to a host body and builds their
// fixtures from shapes gathered in a shared scratch buffer. A collider rides the nearest body up
// its parent chain, or a static body of its own if there is none. One whose body is out of the
// world waits until attachWaiting picks it up. Fixtures must go before their host, and a body's
// mass is set again after its colliders change.
b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
    }
    // Reached only by a value outside the enumerators; such a body stands still.
    return b2_staticBody;
}

/// Which pairs of layers meet, and never two colliders of one body (a kinematic body's triggers
/// ride a helper body of their own, which must not meet the body itself).
class LayerFilter : public b2ContactFilter {
public:
    // Holds a pointer to the world's own masks, so a change of layers is seen without making a new
    // filter.
    explicit LayerFilter(const uint32_t* masks) : masks_(masks) {}
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;

private:
    const uint32_t* masks_;
};

}  // namespace

// ---------------------------------------------------------------- world

bool LayerFilter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const Collider2D* a = colliderOf(fa);
    const Collider2D* b = colliderOf(fb);
    // A fixture with no collider behind it meets everything.
    return !a || !b || PhysicsWorld::Impl::shouldMeet(*a, *b, masks_);
}

// The mask of a's layer holds one bit per other layer: with a on layer 3 and b on layer 5, bit 5
// of masks[3] decides. Both layers must be 0 to 31, which makeFixtures ensures by clamping. Two
// colliders without a body both have a null body_, so the first test must not treat them as
// sharing one.
bool PhysicsWorld::Impl::shouldMeet(const Collider2D& a, const Collider2D& b, const uint32_t* masks) {
    if (a.body_ && a.body_ == b.body_) return false;
    return (masks[a.layer_] >> b.layer_) & 1u;
}

PhysicsWorld::Impl::Impl() : world(b2Vec2(0, -9.81f)), recorder(events, pairs) {
    // All 32 bits set: each layer meets every layer until setLayersCollide clears a bit.
    for (auto& m : masks) m = 0xFFFFFFFFu;
    world.SetContactListener(&recorder);
    // Box2D keeps only a plain pointer to the filter, so this object must live as long as the
    // world uses it.
    filter = std::make_unique<LayerFilter>(masks);
    world.SetContactFilter(filter.get());
    events.reserve(64);
    pairs.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
    world.SetContactListener(nullptr);
    // Components that outlive the world (never in a normal run) must not keep Box2D pointers.
    for (Collider2D* c : colliders) {
        // The list is dropped without DestroyFixture, since Box2D frees the fixtures together with
        // the world.
        c->fixtures_.clear();
        c->host_ = nullptr;
        c->body_ = nullptr;
        c->ownsHost_ = false;
        c->worldIndex_ = -1;
    }
    for (Rigidbody2D* b : bodies) {
        b->body_ = nullptr;
        b->sensorBody_ = nullptr;
        b->worldIndex_ = -1;
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::onPointer(Engine& engine) { impl_->pointer(engine); }
void PhysicsWorld::onPhysicsStep(Engine&, float dt) { impl_->step(dt); }

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = impl_->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::setGravity(Vec2 g) {
    // A NaN or infinite gravity would spread into the velocity and position of each dynamic body,
    // so the old value stays.
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) return;
    impl_->world.SetGravity({g.x, g.y});
    // Box2D does not apply gravity to sleeping bodies; without waking them, a resting crate would
    // hang in place after gravity turned.
    for (Rigidbody2D* b : impl_->bodies)
        if (b->type_ == BodyType::Dynamic) b->body_->SetAwake(true);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    // Checked before the shift, because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->masks[a] >> b) & 1u;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Run for both orders to keep the table symmetric: clearing layers 2 and 4 clears bit 4 of
    // masks[2] and bit 2 of masks[4]. shouldMeet reads only one of the two, so they have to agree.
    auto set = [&](int x, int y) {
        if (collide) impl_->masks[x] |= 1u << y;
        else impl_->masks[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Box2D asks the filter when a pair first forms, not at every step. Refilter makes it ask
    // again for existing contacts and look for pairs that were refused before.
    for (Collider2D* c : impl_->colliders)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

int PhysicsWorld::overlapBox(Vec2 a, Vec2 b, uint32_t mask, std::vector<Collider2D*>& out, bool firstOnly) {
    return impl_->overlapBox(a, b, mask, out, firstOnly);
}
int PhysicsWorld::overlapPoint(Vec2 p, uint32_t mask, std::vector<Collider2D*>& out, bool firstOnly) {
    return impl_->overlapPoint(p, mask, out, firstOnly);
}
Collider2D* PhysicsWorld::pick(Vec2 p) const { return impl_->pick(p); }

uint64_t PhysicsWorld::Impl::sequenceOf(const Collider2D& c) { return c.sequence_; }

PhysicsStats PhysicsWorld::stats() const {
    PhysicsStats s;
    s.bodies = static_cast<int>(impl_->bodies.size());
    for (Collider2D* c : impl_->colliders)
        if (c->inWorld()) ++s.colliders;
    // Counts Box2D's own bodies, which can outnumber the components: one kinematic body with a
    // trigger, plus one collider standing alone, gives bodies = 1 but b2Bodies = 3 (body, trigger
    // helper, static host).
    s.b2Bodies = impl_->world.GetBodyCount();
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++s.b2Fixtures;
    return s;
}

b2World* PhysicsWorld::box2d() { return &impl_->world; }

void PhysicsWorld::bodyEnabled(Rigidbody2D& b) { impl_->bodyEnabled(b); }
void PhysicsWorld::bodyDisabled(Rigidbody2D& b) { impl_->bodyDisabled(b); }
void PhysicsWorld::bodyDestroyed(Rigidbody2D& b) { impl_->bodyDestroyed(b); }
void PhysicsWorld::bodyChanged(Rigidbody2D& b) { impl_->bodyChanged(b); }
void PhysicsWorld::colliderEnabled(Collider2D& c) { impl_->colliderEnabled(c); }
void PhysicsWorld::colliderDisabled(Collider2D& c) { impl_->colliderDisabled(c); }
void PhysicsWorld::colliderChanged(Collider2D& c, bool rebuild) { impl_->colliderChanged(c, rebuild); }

// ---------------------------------------------------------------- lists

void PhysicsWorld::Impl::unlist(Rigidbody2D& b) {
    // Removes in constant time by moving the last entry into the gap: taking index 0 out of three
    // puts entry 2 at index 0 and updates its worldIndex_. The index is set to -1 first, so a
    // second call does nothing.
    int i = b.worldIndex_;
    b.worldIndex_ = -1;
    if (i < 0 || i >= static_cast<int>(bodies.size()) || bodies[static_cast<size_t>(i)] != &b) return;
    if (i + 1 < static_cast<int>(bodies.size())) {
        bodies[static_cast<size_t>(i)] = bodies.back();
        bodies[static_cast<size_t>(i)]->worldIndex_ = i;
    }
    bodies.pop_back();
}

// Works like the body version, so this list does not keep joining order; code that needs that
// order compares sequence_ instead.
void PhysicsWorld::Impl::unlist(Collider2D& c) {
    int i = c.worldIndex_;
    c.worldIndex_ = -1;
    if (i < 0 || i >= static_cast<int>(colliders.size()) || colliders[static_cast<size_t>(i)] != &c) return;
    if (i + 1 < static_cast<int>(colliders.size())) {
        colliders[static_cast<size_t>(i)] = colliders.back();
        colliders[static_cast<size_t>(i)]->worldIndex_ = i;
    }
    colliders.pop_back();
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::Impl::bodyEnabled(Rigidbody2D& b) {
    b.wantInWorld_ = true;
    if (!b.body_) createBody(b);
    // Colliders enabled before the body had nothing to ride, and attach returned early for them;
    // they join now.
    attachWaiting(b);
}

void PhysicsWorld::Impl::bodyDisabled(Rigidbody2D& b) {
    // Its colliders leave with it but keep wantInWorld_. They do not turn into static ones
    // meanwhile, because findBody still finds this body; the next bodyEnabled brings them back.
    b.wantInWorld_ = false;
    if (b.body_) destroyBody(b);
}

void PhysicsWorld::Impl::bodyDestroyed(Rigidbody2D& b) {
    // Set before anything is attached again, so findBody passes over this body and looks further
    // up.
    b.destroyed_ = true;
    if (b.body_) destroyBody(b);
    // Colliders that stay (the body alone was destroyed) fall to an outer body or stand alone.
    if (b.object().destroying()) return;
    for (Collider2D* c : b.object().getComponentsInChildren<Collider2D>(true))
        if (c->wantInWorld_ && !c->host_ && !c->object().destroying()) attach(*c);
}

void PhysicsWorld::Impl::bodyChanged(Rigidbody2D& b) {
    if (!b.body_) return;
    if (b.body_->GetType() != toB2(b.type_)) {
        // Another kind of body places its triggers differently: make it anew.
        b.velocity_ = b.velocity();
        b.angularVelocity_ = b.angularVelocity();
        // Detaches the colliders too; attachWaiting puts them back with new sequence numbers, so
        // they move to the end of the query order.
        destroyBody(b);
        createBody(b);
        attachWaiting(b);
        return;
    }
    Pose p = poseOf(b.transform());
    b.body_->SetTransform(p.p, p.angle);
    // Recording the angle and version here stops the next sync from taking this placement for a
    // move by code, and writeBack from writing an unchanged rotation.
    b.writtenAngle_ = p.angle;
    b.syncedVersion_ = b.transform().version();
    updateMass(b);
}

// Expects that b has no body yet. Colliders are not attached here; callers follow up with
// attachWaiting.
void PhysicsWorld::Impl::createBody(Rigidbody2D& b) {
    Pose p = poseOf(b.transform());
    b2BodyDef d;
    d.type = toB2(b.type_);
    d.position = p.p;
    d.angle = p.angle;
    if (b.type_ != BodyType::Static) {
        d.linearVelocity = {b.velocity_.x, b.velocity_.y};
        // The component stores degrees per second, Box2D takes radians: 180 becomes about 3.14.
        d.angularVelocity = b.angularVelocity_ * kDegToRad;
    }
    d.gravityScale = b.gravityScale_;
    d.fixedRotation = b.fixedRotation_;
    d.linearDamping = b.linearDrag_;
    d.angularDamping = b.angularDrag_;
    d.allowSleep = !b.keepAwake_;
    d.awake = true;
    b.body_ = world.CreateBody(&d);
    // Taken before push_back, when the size equals the slot the body is about to fill.
    b.worldIndex_ = static_cast<int>(bodies.size());
    bodies.push_back(&b);
    b.syncedVersion_ = b.transform().version();
    b.writtenAngle_ = p.angle;
    b.layer_ = b.object().layer;
    updateMass(b);
}

void PhysicsWorld::Impl::destroyBody(Rigidbody2D& b) {
    // Its colliders first (backwards: a removal moves the last entry into the freed slot).
    for (size_t i = colliders.size(); i-- > 0;)
        if (i < colliders.size() && colliders[i]->body_ == &b) detach(*colliders[i]);
    // Saved before the Box2D body goes; createBody hands these to the next one, so a body disabled
    // and enabled again goes on moving.
    b.velocity_ = b.velocity();
    b.angularVelocity_ = b.angularVelocity();
    if (b.sensorBody_) world.DestroyBody(b.sensorBody_);
    world.DestroyBody(b.body_);
    b.sensorBody_ = nullptr;
    b.body_ = nullptr;
    unlist(b);
}

b2Body* PhysicsWorld::Impl::sensorBodyFor(Rigidbody2D& b) {
    // One helper serves all triggers of the body; it is made on first need and lasts until
    // destroyBody.
    if (b.sensorBody_) return b.sensorBody_;
    // Kinematic bodies never touch static ones in Box2D, yet a saw or a shot moved by its velocity
    // must see the walls: its triggers ride a weightless dynamic body that follows it every step.
    b2BodyDef d;
    d.type = b2_dynamicBody;
    d.position = b.body_->GetPosition();
    d.angle = b.body_->GetAngle();
    d.linearVelocity = b.body_->GetLinearVelocity();
    d.angularVelocity = b.body_->GetAngularVelocity();
    // With gravity on, the helper would fall away from the kinematic body during the step.
    d.gravityScale = 0;
    d.allowSleep = false;  // a sensor on a sleeping body never begins a contact
    b.sensorBody_ = world.CreateBody(&d);
    return b.sensorBody_;
}

// Box2D derives mass from area times density; this scales the result to the component's mass. A
// solid 2 by 1 box centred on the body has mass 2 and inertia about 0.83; with mass_ at 6 the
// ratio is 3, so inertia becomes 2.5.
void PhysicsWorld::Impl::updateMass(Rigidbody2D& b) {
    if (!b.body_ || b.type_ != BodyType::Dynamic) return;
    b.body_->ResetMassData();
    b2MassData md;
    b.body_->GetMassData(&md);
    // With no solid fixtures the computed mass is zero, and dividing by it must be avoided.
    if (md.mass > 0) md.I *= b.mass_.value / md.mass;
    md.mass = b.mass_.value;
    b.body_->SetMassData(&md);
}

// Starts at the collider's own object and climbs, so the nearest body wins. A disabled body still
// counts, which makes its colliders wait for it.
Rigidbody2D* PhysicsWorld::Impl::findBody(const Collider2D& c) {
    for (SceneObject* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = componentCast<Rigidbody2D>(comp.get()); rb && rb->alive() && !rb->destroyed_) return rb;
    return nullptr;
}

void PhysicsWorld::Impl::attachWaiting(Rigidbody2D& b) {
    for (Collider2D* c : b.object().getComponentsInChildren<Collider2D>(true)) {
        // Skips colliders that have a nearer body of their own between them and b.
        if (!c->wantInWorld_ || findBody(*c) != &b) continue;
        // A collider that stood alone or rode an outer body until now changes over to b.
        if (c->host_ && c->body_ != &b) detach(*c);
        if (!c->host_) attach(*c);
    }
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::Impl::colliderEnabled(Collider2D& c) {
    c.wantInWorld_ = true;
    attach(c);
}

void PhysicsWorld::Impl::colliderDisabled(Collider2D& c) {
    c.wantInWorld_ = false;
    detach(c);
}

void PhysicsWorld::Impl::colliderChanged(Collider2D& c, bool rebuild) {
    // Nothing to update outside the world: attach reads the current settings when the collider
    // joins.
    if (!c.host_) return;
    if (rebuild) {
        // Joining anew chooses the host again, as a changed trigger flag may need, and applies
        // friction and bounciness. It also ends running contacts, which reshape tries to avoid.
        detach(c);
        attach(c);
    } else {
        reshape(c);
    }
}

Pose PhysicsWorld::Impl::hostPose(const Collider2D& c) const {
    return poseOf(c.body_ ? c.body_->transform() : c.transform());
}

void PhysicsWorld::Impl::attach(Collider2D& c) {
    if (c.host_) return;
    if (Rigidbody2D* rb = findBody(c)) {
        if (!rb->body_) return;  // joins when its body does
        c.body_ = rb;
        c.ownsHost_ = false;
        c.host_ = (rb->type_ == BodyType::Kinematic && c.trigger_) ? sensorBodyFor(*rb) : rb->body_;
        // True when both sit on the same object; syncBeforeStep then checks the collider along
        // with its body and skips it in the loop over colliders.
        c.followsBody_ = &rb->object() == &c.object();
    } else {
        // No body: fixed in the world, following its object when code moves it.
        Pose p = poseOf(c.transform());
        b2BodyDef d;
        d.type = b2_staticBody;
        d.position = p.p;
        d.angle = p.angle;
        c.host_ = world.CreateBody(&d);
        c.ownsHost_ = true;
        c.followsBody_ = false;
        c.body_ = nullptr;
    }
    c.worldIndex_ = static_cast<int>(colliders.size());
    colliders.push_back(&c);
    // Each joining takes a fresh number. Query results are sorted by it, and pick uses it to break
    // ties in depth.
    c.sequence_ = nextSequence++;
    if (auto* tm = dynamic_cast<TilemapCollider2D*>(&c)) tilemaps.push_back(tm);
    // Needs host_ and body_ already set, since the shapes are placed relative to the host's pose.
    // On failure the collider stays listed without fixtures, and a later move or change tries
    // again.
    makeFixtures(c);
    // Adding a fixture with density makes Box2D compute the mass from area again, so the
    // component's mass has to be restored.
    if (c.body_) updateMass(*c.body_);
}

void PhysicsWorld::Impl::detach(Collider2D& c) {
    if (!c.host_) return;
    // Must come before the host is destroyed: DestroyBody frees its fixtures too, and fixtures_
    // would be left with dangling pointers.
    destroyFixtures(c);
    if (c.ownsHost_) world.DestroyBody(c.host_);
    Rigidbody2D* rb = c.body_;
    c.host_ = nullptr;
    c.body_ = nullptr;
    c.ownsHost_ = false;
    c.followsBody_ = false;
    unlist(c);
    if (auto* tm = dynamic_cast<TilemapCollider2D*>(&c)) std::erase(tilemaps, tm);
    if (rb && rb->body_) updateMass(*rb);
}

b2Filter PhysicsWorld::Impl::filterFor(int) const {
    // Layers are filtered by LayerFilter (32 of them; Box2D's own bits are only 16).
    b2Filter f;
    f.categoryBits = 0xFFFF;
    f.maskBits = 0xFFFF;
    return f;
}

void PhysicsWorld::Impl::report(Collider2D& c, const std::string& problem) {
    // One message per run of failures; makeFixtures clears the flag once the shapes can be built.
    if (c.reported_) return;
    c.reported_ = true;
    const TypeInfo* t = Registry::instance().find(std::type_index(typeid(c)));
    Engine::current().trace().error("object '" + c.object().name + "': " + (t ? t->name : std::string("collider")) +
                                    ": " + problem + "; it is left out of the physics world");
}

bool PhysicsWorld::Impl::makeFixtures(Collider2D& c) {
    // The buffer is shared by all colliders, so whatever the last one left must go first.
    scratch.clear();
    Placement pl = placementOf(c.transform(), hostPose(c));
    std::string problem;
    // Keeps the layer usable as index and shift in shouldMeet: -1 becomes 0 and 40 becomes 31.
    c.layer_ = std::clamp(c.object().layer, 0, 31);
    c.syncedVersion_ = c.transform().version();
    pl.store(c.placement_);
    if (!c.buildShapes(scratch, pl, problem)) {
        // An empty problem means there is simply nothing to build, which is not an error.
        if (!problem.empty()) report(c, problem);
        return false;
    }
    c.reported_ = false;
    b2FixtureDef fd;
    fd.friction = c.friction_;
    fd.restitution = c.bounciness_;
    fd.isSensor = c.trigger_;
    fd.density = c.trigger_ ? 0.0f : 1.0f;  // triggers carry no weight
    fd.filter = filterFor(c.layer_);
    // Filter and queries get from a fixture back to its collider through this address, so the
    // fixtures must be gone before the collider's memory is.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    // Polygons go in before circles; reshape relies on this order to match fixtures with new
    // shapes.
    for (const auto& poly : scratch.polys) {
        // A local shape is enough, as CreateFixture makes its own copy.
        b2PolygonShape s;
        s.Set(poly.v, poly.count);
        fd.shape = &s;
        c.fixtures_.push_back(c.host_->CreateFixture(&fd));
    }
    for (const auto& circle : scratch.circles) {
        b2CircleShape s;
        s.m_p = circle.center;
        s.m_radius = circle.radius;
        fd.shape = &s;
        c.fixtures_.push_back(c.host_->CreateFixture(&fd));
    }
    for (int i = 0; i < scratch.loopCount; ++i) {
        const auto& loop = scratch.loops[static_cast<size_t>(i)];
        b2ChainShape s;
        s.CreateLoop(loop.data(), static_cast<int32>(loop.size()));
        fd.shape = &s;
        c.fixtures_.push_back(c.host_->CreateFixture(&fd));
    }
    return true;
}

void PhysicsWorld::Impl::destroyFixtures(Collider2D& c) {
    for (b2Fixture* f : c.fixtures_) c.host_->DestroyFixture(f);
    c.fixtures_.clear();
}

void PhysicsWorld::Impl::reshape(Collider2D& c) {
    if (!c.host_) return;
    // Covers a collider whose shapes could not be built earlier: it gets another try with its
    // present placement.
    if (c.fixtures_.empty()) {
        if (makeFixtures(c) && c.body_) updateMass(*c.body_);
        return;
    }
    scratch.clear();
    Placement pl = placementOf(c.transform(), hostPose(c));
    std::string problem;
    if (!c.buildShapes(scratch, pl, problem)) {
        // The old shapes no longer fit, so they are removed, but the collider keeps its host and
        // its place in the list.
        destroyFixtures(c);
        if (!problem.empty()) report(c, problem);
        pl.store(c.placement_);
        if (c.body_) updateMass(*c.body_);
        return;
    }
    pl.store(c.placement_);
    // Same kinds of shapes in the same number: change them in place, so contacts go on unbroken
    // (a character turning round must not end and begin its contact with the floor).
    bool inPlace = scratch.loopCount == 0 && c.fixtures_.size() == scratch.polys.size() + scratch.circles.size();
    for (size_t i = 0; inPlace && i < c.fixtures_.size(); ++i) {
        // With two polygons and one circle, fixtures 0 and 1 must be polygons and fixture 2 a
        // circle; one mismatch means building them all anew.
        b2Shape::Type want = i < scratch.polys.size() ? b2Shape::e_polygon : b2Shape::e_circle;
        inPlace = c.fixtures_[i]->GetType() == want;
    }
    if (inPlace) {
        for (size_t i = 0; i < c.fixtures_.size(); ++i) {
            b2Shape* s = c.fixtures_[i]->GetShape();
            if (i < scratch.polys.size()) {
                const auto& poly = scratch.polys[i];
                static_cast<b2PolygonShape*>(s)->Set(poly.v, poly.count);
            } else {
                // Circles follow the polygons, so with two polygons fixture 2 takes circle 0.
                const auto& circle = scratch.circles[i - scratch.polys.size()];
                auto* cs = static_cast<b2CircleShape*>(s);
                cs->m_p = circle.center;
                cs->m_radius = circle.radius;
            }
        }
        // Moves the broad-phase boxes to the new shapes; the pose stays.
        c.host_->SetTransform(c.host_->GetPosition(), c.host_->GetAngle());
    } else {
        destroyFixtures(c);
        makeFixtures(c);
    }
    // Editing a shape in place does not make Box2D recompute mass, so centre and inertia are
    // brought up to date here.
    if (c.body_) updateMass(*c.body_);
}

}  // namespace gr
