/*
 * Free functions that forward physics queries and settings to the current engine's world, so
 * callers need not fetch it themselves. The single-result queries collect into a shared scratch
 * list and return its first entry, or null when nothing was found.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace gr::physics {

namespace {
PhysicsWorld& world() { return Engine::current().system<PhysicsWorld>(); }
// Reused between calls to save allocations, one per thread; it must be cleared before each query,
// or front() could return an earlier query's collider.
thread_local std::vector<Collider2D*> gFirst;
}  // namespace

Collider2D* overlapArea(Vec2 a, Vec2 b, uint32_t mask) {
    gFirst.clear();
    return world().overlapBox(a, b, mask, gFirst, true) > 0 ? gFirst.front() : nullptr;
}

std::vector<Collider2D*> overlapAreaAll(Vec2 a, Vec2 b, uint32_t mask) {
    std::vector<Collider2D*> out;
    world().overlapBox(a, b, mask, out, false);
    return out;
}

int overlapAreaAll(Vec2 a, Vec2 b, uint32_t mask, std::vector<Collider2D*>& out) {
    // Earlier contents are dropped but the capacity stays, so a caller can reuse one vector for
    // repeated queries.
    out.clear();
    return world().overlapBox(a, b, mask, out, false);
}

Collider2D* overlapPoint(Vec2 p, uint32_t mask) {
    gFirst.clear();
    return world().overlapPoint(p, mask, gFirst, true) > 0 ? gFirst.front() : nullptr;
}

Vec2 gravity() { return world().gravity(); }
void setGravity(Vec2 g) { world().setGravity(g); }
bool layersCollide(int a, int b) { return world().layersCollide(a, b); }
void setLayersCollide(int a, int b, bool collide) { world().setLayersCollide(a, b, collide); }

}  // namespace gr::physics
