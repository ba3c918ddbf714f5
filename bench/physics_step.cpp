// The cost of the engine's physics step against a raw Box2D world holding the same bodies.
//
// A level of the usual make-up (a tilemap with walls and platforms, the character, saws, crates,
// coins, portals, spikes, slopes, light walls, jumpers and bullets) is loaded into the engine.
// The raw world is a copy of the engine's Box2D world taken right after loading: same bodies,
// same fixtures, same masses and velocities, no listener and no filter. Both run the same 500
// steps from the same start, one step per iteration, so they do the same physical work; the difference
// is what the engine adds (following code-moved objects, writing poses back, recording and
// delivering contacts). Compare the two times per iteration (one step each): the goal is
// engine <= 1.15 x raw. Run with --benchmark_repetitions=10 on a quiet machine and compare medians.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/PhysicsWorld.h"

using namespace gr;

namespace {

constexpr int kSteps = 500;

std::string levelScene() {
    std::string s = R"({"objects":[
  {"name":"Map","tag":"Map","components":[
    {"type":"Tilemap","tileset":"tiles_desert","legend":{"#":"auto"},"origin":[-12,-5],"rows":[
      "########################",
      "#......................#",
      "#......................#",
      "#...........####.......#",
      "#......................#",
      "#....###...........###.#",
      "#......................#",
      "#.........##...........#",
      "#......................#",
      "########################"]},
    {"type":"TilemapCollider2D","friction":0}]},
  {"name":"Player","tag":"Player","layer":1,"position":[-8,-3.5,0],"components":[
    {"type":"Rigidbody2D","fixedRotation":true,"velocity":[6,4]},
    {"type":"CircleCollider2D","radius":0.45,"friction":0,"bounciness":1}]})";
    auto add = [&](const std::string& obj) { s += ",\n  " + obj; };
    for (int i = 0; i < 2; ++i)
        add(R"({"name":"Saw)" + std::to_string(i) + R"(","tag":"Saw","position":[)" + std::to_string(-4 + 8 * i) +
            R"(,-3.4,0],"components":[{"type":"Rigidbody2D","bodyType":"kinematic","velocity":[)" +
            std::to_string(i ? -2 : 2) + R"(,0]},{"type":"CircleCollider2D","radius":0.5,"isTrigger":true}]})");
    for (int i = 0; i < 6; ++i)
        add(R"({"name":"Crate)" + std::to_string(i) + R"(","position":[)" + std::to_string(6 + 0.05 * (i % 2)) + "," +
            std::to_string(-3.5 + 1.0 * i) + R"(,0],"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D","size":[0.9,0.9]}]})");
    for (int i = 0; i < 3; ++i)
        add(R"({"name":"Coin)" + std::to_string(i) + R"(","tag":"Coin","position":[)" + std::to_string(-6 + 5 * i) +
            R"(,1,0],"components":[{"type":"CircleCollider2D","radius":0.35,"isTrigger":true}]})");
    add(R"({"name":"Portal1","tag":"Portal1","position":[-9,-3,0],"components":[{"type":"BoxCollider2D","size":[0.8,1.6],"isTrigger":true}]})");
    add(R"({"name":"Portal2","tag":"Portal2","position":[9,2,0],"components":[{"type":"BoxCollider2D","size":[0.8,1.6],"isTrigger":true}]})");
    for (int i = 0; i < 4; ++i)
        add(R"({"name":"Spikes)" + std::to_string(i) + R"(","tag":"Spikes","position":[)" + std::to_string(-2 + i) +
            R"(,-3.8,0],"components":[{"type":"BoxCollider2D","size":[1,0.4]}]})");
    for (int i = 0; i < 3; ++i)
        add(R"({"name":"Slope)" + std::to_string(i) + R"(","tag":"Slope","position":[)" + std::to_string(-10.5 + 7 * i) +
            R"(,-3.5,0],"components":[{"type":"PolygonCollider2D","points":[[-0.5,-0.5],[0.5,-0.5],[0.5,0.5]]}]})");
    add(R"({"name":"LightWalls","children":[
      {"name":"LightWall0","position":[3,-1,0],"components":[{"type":"BoxCollider2D","size":[0.5,2],"isTrigger":true}],
       "children":[{"name":"Glass","components":[{"type":"BoxCollider2D","size":[0.4,2]}]}]},
      {"name":"LightWall1","position":[-3,2,0],"components":[{"type":"BoxCollider2D","size":[0.5,2],"isTrigger":true}],
       "children":[{"name":"Glass","components":[{"type":"BoxCollider2D","size":[0.4,2]}]}]}]})");
    for (int i = 0; i < 2; ++i)
        add(R"({"name":"Jumper)" + std::to_string(i) + R"(","tag":"Jumper","position":[)" + std::to_string(-5 + 9 * i) +
            R"(,-3.7,0],"components":[{"type":"BoxCollider2D","size":[1,0.5]}]})");
    for (int i = 0; i < 4; ++i)
        add(R"({"name":"Bullet)" + std::to_string(i) + R"(","position":[)" + std::to_string(-8 + 4 * i) + "," +
            std::to_string(3.2 - 0.5 * i) + R"(,0],"components":[{"type":"Rigidbody2D","gravityScale":0,"fixedRotation":true,"velocity":[)" +
            std::to_string(i % 2 ? -4 : 4) + R"(,0]}],"children":[{"name":"Body","tag":"Bullet","rotation":90,
              "components":[{"type":"BoxCollider2D","isTrigger":true,"size":[0.35,0.35]}]}]})");
    return s + "\n]}";
}

std::unique_ptr<Engine> loadLevel() {
    auto engine = std::make_unique<Engine>(EngineConfig{GRIDRUN_DATA_DIR});
    engine->trace().setQuiet(true);
    std::string err;
    if (!engine->scenes().loadFromJson("BenchLevel", nlohmann::json::parse(levelScene()), err)) {
        fprintf(stderr, "bench level: %s\n", err.c_str());
        std::abort();
    }
    return engine;
}

/// A copy of `from`: every body and fixture, with the same state.
std::unique_ptr<b2World> copyWorld(b2World& from) {
    auto to = std::make_unique<b2World>(from.GetGravity());
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
        b2BodyDef d;
        d.type = b->GetType();
        d.position = b->GetPosition();
        d.angle = b->GetAngle();
        d.linearVelocity = b->GetLinearVelocity();
        d.angularVelocity = b->GetAngularVelocity();
        d.linearDamping = b->GetLinearDamping();
        d.angularDamping = b->GetAngularDamping();
        d.gravityScale = b->GetGravityScale();
        d.fixedRotation = b->IsFixedRotation();
        d.allowSleep = b->IsSleepingAllowed();
        d.awake = b->IsAwake();
        d.bullet = b->IsBullet();
        b2Body* c = to->CreateBody(&d);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            c->CreateFixture(&fd);
        }
        if (d.type == b2_dynamicBody) {
            b2MassData md;
            b->GetMassData(&md);
            c->SetMassData(&md);
        }
    }
    return to;
}

void BM_EngineStep(benchmark::State& state) {
    auto engine = loadLevel();
    auto& world = engine->system<PhysicsWorld>();
    for (auto _ : state) world.onPhysicsStep(*engine, 0.02f);
    const PhysicsStats s = world.stats();
    state.counters["bodies"] = s.bodies;
    state.counters["colliders"] = s.colliders;
}

void BM_RawBox2DStep(benchmark::State& state) {
    auto engine = loadLevel();
    auto world = copyWorld(*engine->system<PhysicsWorld>().box2d());
    for (auto _ : state) world->Step(0.02f, 8, 3);
    state.counters["b2_bodies"] = world->GetBodyCount();
    int fixtures = 0;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    state.counters["b2_fixtures"] = fixtures;
}

}  // namespace

// A fixed count, so both run exactly the same steps from the same start (10 s of play).
BENCHMARK(BM_RawBox2DStep)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);

BENCHMARK_MAIN();
