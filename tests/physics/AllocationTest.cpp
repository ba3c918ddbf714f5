// A settled level steps without touching the heap.
#include <atomic>
#include <cstdlib>
#include <new>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// Counts every allocation of this test program while counting is on. (GCC cannot see that these
// replacements pair up, hence the pragma.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* counted(std::size_t n) noexcept {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
}  // namespace

// Every plain form, so each allocation is paired with its own release (sanitizers check that).
void* operator new(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace gr;

TEST(Allocation, ASettledLevelStepsWithoutAllocating) {
    // Resting crates on a tilemap floor, a character sliding back and forth, a kinematic saw
    // patrolling through a coin, and a shot moved by code: contacts begin and end every second.
    gr::test::PhysicsWorldFixture w(R"({"objects":[
      {"name":"Map","components":[{"type":"Tilemap","tileset":"tiles_desert","legend":{"#":"auto"},"origin":[-10,-2],
         "rows":["#..................#","####################"]},{"type":"TilemapCollider2D","friction":0}]},
      {"name":"Crate0","position":[3,0.5,0],"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D"}]},
      {"name":"Crate1","position":[3,1.5,0],"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D"}]},
      {"name":"Hero","position":[-5,0.5,0],"components":[{"type":"Rigidbody2D","fixedRotation":true,"velocity":[5,0]},
         {"type":"CircleCollider2D","radius":0.45,"friction":0,"bounciness":1},{"type":"ContactProbe"}]},
      {"name":"Saw","position":[0,3,0],"components":[{"type":"Rigidbody2D","bodyType":"kinematic","velocity":[3,0]},
         {"type":"CircleCollider2D","radius":0.5,"isTrigger":true},{"type":"ContactProbe"}]},
      {"name":"Coin","position":[0,3,0],"components":[{"type":"CircleCollider2D","radius":0.3,"isTrigger":true}]},
      {"name":"Shot","position":[-8,4,0],"components":[{"type":"Rigidbody2D","gravityScale":0}],
       "children":[{"name":"Body","components":[{"type":"BoxCollider2D","isTrigger":true,"size":[0.3,0.3]}]}]}
    ]})");
    auto& world = w.eng.system<PhysicsWorld>();
    auto* saw = w.comp<Rigidbody2D>("Saw");
    Transform& shot = w.find("Shot")->transform();
    auto play = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            // The saw turns every 2 s; the shot crosses the coin's column and wraps round.
            if (i % 100 == 0) saw->setVelocity(saw->velocity() * -1.0f);
            Vec3 p = shot.position();
            shot.setPosition({p.x > 8 ? -8 : p.x + 0.1f, p.y, p.z});
            world.onPhysicsStep(w.eng, 0.02f);
        }
    };
    play(400);  // contacts, pairs and Box2D's pools reach their sizes
    size_t seen = w.probe("Saw")->log.size();
    w.probe("Saw")->log.reserve(seen + 1000);  // the probe's own notes must not count
    w.probe("Hero")->log.reserve(w.probe("Hero")->log.size() + 1000);
    gAllocations = 0;
    gCounting = true;
    play(400);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_GT(w.probe("Saw")->log.size(), seen) << "contacts did begin and end meanwhile";
}
