// Area and point queries, picking, and pointer presses on colliders.
#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Camera.h"

namespace gr {

using physics_detail::colliderOf;

namespace {

// Shapes closer than this count as touching.
constexpr float kTouch = 1e-5f;

/// The fixture's shape (without Box2D's polygon skin) overlaps the box (a proxy without radius).
bool shapeOverlapsBox(const b2Fixture& f, const b2DistanceProxy& box) {
    const b2Shape* shape = f.GetShape();
    for (int32 child = 0; child < shape->GetChildCount(); ++child) {
        b2DistanceInput in;
        in.proxyA = box;
        in.proxyB.Set(shape, child);
        if (shape->GetType() != b2Shape::e_circle) in.proxyB.m_radius = 0;
        in.transformA.SetIdentity();
        in.transformB = f.GetBody()->GetTransform();
        in.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        if (out.distance <= kTouch) return true;
    }
    return false;
}

// Collects, once each, the colliders on the mask's layers whose fixture passes `hits`.
template <class Hits>
class ShapeQuery : public b2QueryCallback {
public:
    ShapeQuery(Hits hits, uint32_t mask, uint64_t stamp, std::vector<Collider2D*>& out, bool firstOnly)
        : hits_(hits), mask_(mask), stamp_(stamp), out_(out), firstOnly_(firstOnly) {}
    // Box2D reports every fixture whose fattened box overlaps, whatever its filter: the layer and
    // the exact shape are tested here.
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = colliderOf(f);
        if (!c || !PhysicsWorld::Impl::takeForQuery(*c, stamp_, mask_)) return true;
        // Tilemaps are tested on their cells (their outlines have no inside for Box2D to find).
        if (f->GetType() == b2Shape::e_chain || !hits_(*f)) return true;
        PhysicsWorld::Impl::markQueried(*c, stamp_);
        out_.push_back(c);
        ++found_;
        return !firstOnly_;
    }
    int found() const { return found_; }

private:
    Hits hits_;
    uint32_t mask_;
    uint64_t stamp_;
    std::vector<Collider2D*>& out_;
    bool firstOnly_;
    int found_ = 0;
};

bool hasEnabledBehaviour(const SceneObject& o) {
    for (auto& c : o.components())
        if (auto* b = componentCast<Behaviour>(c.get()); b && b->isActiveAndEnabled()) return true;
    return false;
}

void callPointer(const Ref<SceneObject>& target, bool down) {
    for (size_t k = 0;; ++k) {
        SceneObject* o = target.get();
        if (!o || k >= o->components().size()) return;
        auto* b = componentCast<Behaviour>(o->components()[k].get());
        if (!b || !b->isActiveAndEnabled()) continue;
        if (down) b->onPointerDown();
        else b->onPointerUp();
    }
}

}  // namespace

bool PhysicsWorld::Impl::takeForQuery(const Collider2D& c, uint64_t stamp, uint32_t mask) {
    return c.queryStamp_ != stamp && (mask & layerBit(c.object().layer)) != 0;
}

void PhysicsWorld::Impl::markQueried(Collider2D& c, uint64_t stamp) { c.queryStamp_ = stamp; }

namespace {
bool joinedEarlier(const Collider2D* a, const Collider2D* b) {
    return PhysicsWorld::Impl::sequenceOf(*a) < PhysicsWorld::Impl::sequenceOf(*b);
}
}  // namespace

// The tilemaps `hitsMap` accepts and the fixtures in `area` that `hitsFixture` accepts, in the
// order they joined the world. Queries see objects where code has put them, also between steps.
// A tilemap answers from its cells, far quicker than Box2D's tree and shape tests, so with
// `firstOnly` (the character's ground test, every step) a floor of cells settles it alone.
template <class FixtureHit, class MapHit>
int PhysicsWorld::Impl::query(b2AABB area, uint32_t mask, std::vector<Collider2D*>& out, bool firstOnly,
                              FixtureHit hitsFixture, MapHit hitsMap) {
    syncBeforeStep();
    size_t start = out.size();
    ++queryStamp;
    int found = 0;
    for (TilemapCollider2D* tm : tilemaps) {
        if (!takeForQuery(*tm, queryStamp, mask) || !hitsMap(*tm)) continue;
        out.push_back(tm);
        ++found;
        if (firstOnly) return found;
    }
    ShapeQuery<FixtureHit> q(hitsFixture, mask, queryStamp, out, firstOnly);
    world.QueryAABB(&q, area);
    found += q.found();
    std::sort(out.begin() + static_cast<long>(start), out.end(), joinedEarlier);
    return found;
}

int PhysicsWorld::Impl::overlapBox(Vec2 a, Vec2 b, uint32_t mask, std::vector<Collider2D*>& out, bool firstOnly) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return 0;
    Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    b2Vec2 corners[4];
    physics_detail::boxCorners({std::max((hi.x - lo.x) * 0.5f, 0.0f), std::max((hi.y - lo.y) * 0.5f, 0.0f)},
                               {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f}, corners);
    b2DistanceProxy box;
    box.Set(corners, 4, 0);
    b2AABB area;
    area.lowerBound = {lo.x - kTouch, lo.y - kTouch};
    area.upperBound = {hi.x + kTouch, hi.y + kTouch};
    return query(
        area, mask, out, firstOnly, [&box](const b2Fixture& f) { return shapeOverlapsBox(f, box); },
        [lo, hi](const TilemapCollider2D& tm) { return tm.overlapsBox(lo, hi); });
}

int PhysicsWorld::Impl::overlapPoint(Vec2 p, uint32_t mask, std::vector<Collider2D*>& out, bool firstOnly) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
    b2AABB area;
    area.lowerBound = {p.x - kTouch, p.y - kTouch};
    area.upperBound = {p.x + kTouch, p.y + kTouch};
    return query(
        area, mask, out, firstOnly, [p](const b2Fixture& f) { return f.TestPoint({p.x, p.y}); },
        [p](const TilemapCollider2D& tm) { return tm.overlapPoint(p); });
}

Collider2D* PhysicsWorld::Impl::pick(Vec2 p) {
    pickScratch.clear();
    overlapPoint(p, kAllLayers, pickScratch, false);
    Collider2D* best = nullptr;
    float bestZ = 0;
    for (Collider2D* c : pickScratch) {
        float z = c->transform().position().z;
        // Nearest the camera wins; at equal depth, the one that joined the world last.
        if (!best || z < bestZ || (z == bestZ && c->sequence_ > best->sequence_)) {
            best = c;
            bestZ = z;
        }
    }
    return best;
}

SceneObject* PhysicsWorld::pressReceiver(Collider2D& c) {
    if (SceneObject* t = c.pressTarget()) return t;
    for (SceneObject* o = &c.object(); o; o = o->parent())
        if (hasEnabledBehaviour(*o)) return o;
    return nullptr;
}

void PhysicsWorld::Impl::pointer(Engine& engine) {
    Input& in = engine.input();
    if (in.pointerPressed()) {
        pressed.reset();
        if (Camera* cam = Camera::main()) {
            Vec2 at = cam->screenToWorld(in.pointerPosition()).xy();
            if (Collider2D* c = pick(at)) pressed = Ref<SceneObject>(PhysicsWorld::pressReceiver(*c));
            if (pressed.get()) callPointer(pressed, true);
        }
    }
    if (in.pointerReleased()) {
        // The release goes to the object that took the press, wherever the pointer is now.
        Ref<SceneObject> target = pressed;
        pressed.reset();
        if (target.get()) callPointer(target, false);
    }
}

}  // namespace gr
