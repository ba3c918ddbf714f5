// The cost of the engine's physics step against a raw Box2D world holding the same bodies, on every
// shipped level (each solution's scene) and on a stress fixture of the usual make-up (a tilemap with
// walls and platforms, the character, saws, crates, coins, portals, spikes, slopes, light walls,
// jumpers and bullets).
//
// The raw world is a copy of the engine's Box2D world taken right after loading: same bodies, same
// fixtures, same masses and velocities, no listener and no filter. For the two to do the same
// physical work the game's behaviours are switched off first: a coin, a jumper or a light wall
// acting on contacts would move bodies in the engine's world only. The engine still records every
// contact and looks for hooks to deliver it to, and follows and writes back every body: that is
// what it adds over Box2D, and what is measured. Both worlds are warmed up by the same steps, then
// timed runs of each alternate (engine first in one repetition, raw first in the next), each from
// a fresh pair, and the bodies of the two worlds are compared at the end: max_drift_m is the
// largest distance between a body and its copy, which must stay near zero for the ratio to mean
// anything. Goal: engine <= 1.15 x raw (median over the repetitions), 1.05 hoped for.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/PhysicsWorld.h"

using namespace gr;

namespace {

constexpr int kSteps = 500;
constexpr int kWarmSteps = 50;
constexpr int kRepetitions = 10;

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

constexpr const char* kStress = "stress";

/// The level loaded into a quiet engine, its game behaviours switched off. Null with `error` set
/// when it does not load.
std::unique_ptr<Engine> loadLevel(const std::string& scene, std::string& error) {
    auto engine = bench::makeEngine();
    bool ok = scene == kStress ? engine->scenes().loadFromJson("StressLevel", nlohmann::json::parse(levelScene()), error)
                               : engine->scenes().loadNow(scene, error);
    if (!ok) return nullptr;
    engine->scene().forEachObject([](SceneObject& o) {
        for (auto& c : o.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->setEnabled(false);
    });
    return engine;
}

using BodyPairs = std::vector<std::pair<const b2Body*, const b2Body*>>;

/// A copy of `from`: every body and fixture, with the same state; `pairs` gets each body with its copy.
std::unique_ptr<b2World> copyWorld(b2World& from, BodyPairs& pairs) {
    auto to = std::make_unique<b2World>(from.GetGravity());
    // Box2D lists bodies and fixtures newest first; creating the copies oldest first gives the copy
    // the same lists, so its solver meets bodies and contacts in the same order (a stack of equal
    // boxes would otherwise come apart in another order).
    std::vector<b2Body*> bodies;
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    std::reverse(bodies.begin(), bodies.end());
    for (b2Body* b : bodies) {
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
        pairs.emplace_back(b, c);
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        std::reverse(fixtures.begin(), fixtures.end());
        for (b2Fixture* f : fixtures) {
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

/// The largest distance between a body and its copy.
double maxDrift(const BodyPairs& pairs) {
    double most = 0;
    for (const auto& [a, b] : pairs) {
        const b2Vec2 d = a->GetPosition() - b->GetPosition();
        most = std::max(most, static_cast<double>(d.Length()));
    }
    return most;
}

void compare(benchmark::State& state, const std::string& scene) {
    std::vector<double> engineUs, rawUs, drifts;
    PhysicsStats stats{};
    int rawBodies = 0, rawFixtures = 0;
    for (auto _ : state) {
        for (int rep = 0; rep < kRepetitions; ++rep) {
            std::string error;
            auto engine = loadLevel(scene, error);
            if (!engine) {
                state.SkipWithError(error.c_str());
                return;
            }
            auto& world = engine->system<PhysicsWorld>();
            BodyPairs pairs;
            auto raw = copyWorld(*world.box2d(), pairs);
            for (int i = 0; i < kWarmSteps; ++i) {
                world.onPhysicsStep(*engine, 0.02f);
                raw->Step(0.02f, 8, 3);
            }
            auto runEngine = [&] {
                double t0 = bench::threadCpuNow();
                for (int i = 0; i < kSteps; ++i) world.onPhysicsStep(*engine, 0.02f);
                engineUs.push_back((bench::threadCpuNow() - t0) / kSteps * 1e6);
            };
            auto runRaw = [&] {
                double t0 = bench::threadCpuNow();
                for (int i = 0; i < kSteps; ++i) raw->Step(0.02f, 8, 3);
                rawUs.push_back((bench::threadCpuNow() - t0) / kSteps * 1e6);
            };
            if (rep % 2 == 0) runEngine(), runRaw();
            else runRaw(), runEngine();
            drifts.push_back(maxDrift(pairs));
            stats = world.stats();
            rawBodies = raw->GetBodyCount();
            rawFixtures = 0;
            for (b2Body* b = raw->GetBodyList(); b; b = b->GetNext())
                for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++rawFixtures;
        }
    }
    const double e = bench::percentile(engineUs, 50), r = bench::percentile(rawUs, 50);
    state.counters["engine_us"] = e;
    state.counters["raw_us"] = r;
    state.counters["ratio"] = r > 0 ? e / r : 0;
    state.counters["max_drift_m"] = bench::percentile(drifts, 100);
    state.counters["bodies"] = stats.bodies;
    state.counters["colliders"] = stats.colliders;
    state.counters["b2_bodies"] = rawBodies;
    state.counters["b2_fixtures"] = rawFixtures;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Every shipped level (the scene each solution starts in), then the stress fixture.
    static std::vector<std::string> levels;
    for (const auto& s : bench::solutions())
        if (std::find(levels.begin(), levels.end(), s.scene) == levels.end()) levels.push_back(s.scene);
    levels.push_back(kStress);
    for (const auto& level : levels)
        benchmark::RegisterBenchmark(("physics_step/" + level).c_str(), [&level](benchmark::State& st) { compare(st, level); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
