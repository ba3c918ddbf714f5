// Contacts: recorded during the Box2D step, delivered to behaviours after it.
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

namespace physics_detail {

namespace {
uint64_t keyOf(const Collider2D& c) {
    ObjectId id = c.id();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}
}  // namespace

void ContactRecorder::BeginContact(b2Contact* contact) { record(contact, true); }
void ContactRecorder::EndContact(b2Contact* contact) { record(contact, false); }

void ContactRecorder::record(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = colliderOf(fa);
    Collider2D* b = colliderOf(fb);
    if (!a || !b) return;
    uint64_t ka = keyOf(*a), kb = keyOf(*b);
    if (ka > kb) std::swap(ka, kb);
    size_t i = 0;
    while (i < pairs_.size() && !(pairs_[i].a == ka && pairs_[i].b == kb)) ++i;
    if (begin) {
        if (i < pairs_.size()) {
            ++pairs_[i].count;
            return;
        }
        pairs_.push_back({ka, kb, 1});
    } else {
        if (i == pairs_.size()) return;
        if (--pairs_[i].count > 0) return;
        pairs_[i] = pairs_.back();
        pairs_.pop_back();
    }
    ContactEvent e;
    e.a = Ref<Collider2D>(a);
    e.b = Ref<Collider2D>(b);
    e.begin = begin;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    if (begin && !e.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.normal = {wm.normal.x, wm.normal.y};
        if (contact->GetManifold()->pointCount > 0) e.point = {wm.points[0].x, wm.points[0].y};
    }
    out_.push_back(e);
}

}  // namespace physics_detail

using physics_detail::ContactEvent;

namespace {

// Hooks may destroy anything, so every handle is looked up again before each call.
void callHooks(const Ref<SceneObject>& target, const Ref<Collider2D>& own, const Ref<Collider2D>& other,
               const ContactEvent& e, Vec2 normal) {
    for (size_t k = 0;; ++k) {
        SceneObject* o = target.get();
        if (!o || k >= o->components().size()) return;
        auto* b = componentCast<Behaviour>(o->components()[k].get());
        if (!b || !b->isActiveAndEnabled()) continue;
        Collider2D* mine = own.get();
        Collider2D* theirs = other.get();
        if (!mine || !theirs || !theirs->object().alive()) return;
        Contact c;
        c.other = &theirs->object();
        c.otherCollider = theirs;
        c.ownCollider = mine;
        c.normal = normal;
        c.point = e.point;
        if (e.trigger) {
            if (e.begin) b->onTriggerBegin(c);
            else b->onTriggerEnd(c);
        } else {
            if (e.begin) b->onCollisionBegin(c);
            else b->onCollisionEnd(c);
        }
    }
}

}  // namespace

void PhysicsWorld::Impl::deliver(const ContactEvent& e, bool fromB) {
    const Ref<Collider2D>& own = fromB ? e.b : e.a;
    const Ref<Collider2D>& other = fromB ? e.a : e.b;
    Collider2D* mine = own.get();
    if (!mine || !other.get()) return;
    Vec2 normal = fromB ? -e.normal : e.normal;
    Ref<SceneObject> first(&mine->object());
    Rigidbody2D* rb = mine->attachedBody();
    Ref<SceneObject> second(rb && &rb->object() != &mine->object() ? &rb->object() : nullptr);
    callHooks(first, own, other, e, normal);
    if (second.get()) callHooks(second, own, other, e, normal);
}

void PhysicsWorld::Impl::dispatch() {
    // Within one step, contacts that ended are delivered before those that began: an object that
    // a hook moves from one trigger into another hears that it left the first before it hears
    // that it entered the second. Hooks that switch colliders off add end events; they are
    // delivered in a further round of this same pass.
    constexpr size_t kMostEvents = 1 << 16;
    size_t done = 0;
    while (done < events.size() && done < kMostEvents) {
        size_t upTo = events.size();
        for (int round = 0; round < 2; ++round)
            for (size_t i = done; i < upTo; ++i) {
                if (events[i].begin != (round == 1)) continue;
                ContactEvent e = events[i];  // a copy: hooks may grow the buffer
                deliver(e, false);
                deliver(e, true);
            }
        done = upTo;
    }
    events.clear();
}

}  // namespace gr
