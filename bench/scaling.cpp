// How a frame's cost grows with the work in it: a level's objects (its coins, saws, spikes, walls
// and the rest, every template instance but the map, the characters and the interface) repeated
// 1, 10 and 100 times, either spread out (each copy a map's width further right, so most are off
// screen) or packed together (every copy where the original is, so their triggers overlap). The
// play stage is started and, after a second of warm-up, each of 120 frames is timed on the game
// thread's CPU clock: the engine frame (simulation) and drawing it into the headless target.
//   scaling/<spread|packed>/<copies>  sim_p50_ms, draw_p50_ms (medians), objects
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "platform/core/Scene.h"
#include "platform/data/OpBinding.h"
#include "platform/data/Registry.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"

namespace {

using namespace gr;
using namespace gr::bench;

constexpr int kWidth = 1280, kHeight = 576;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kMapWidth = 26.0f;  // a level's map is about this wide, in metres

/// The level whose solution comes first: the scene every copy is made of.
std::string levelName() {
    auto sols = solutions();
    return sols.empty() ? std::string() : sols.front().scene;
}

bool repeatable(const nlohmann::json& entry) {
    if (!entry.is_object() || !entry.contains("template") || !entry["template"].is_string()) return false;
    const std::string t = entry["template"].get<std::string>();
    return t != "LevelMap" && t != "Characters" && t != "LevelInterface";
}

/// The level's scene with its objects repeated `copies` times.
nlohmann::json scaled(const nlohmann::json& level, int copies, bool packed) {
    nlohmann::json doc = level;
    nlohmann::json extra = nlohmann::json::array();
    for (const auto& entry : level["objects"]) {
        if (!repeatable(entry)) continue;
        for (int i = 1; i < copies; ++i) {
            nlohmann::json c = entry;
            // Renamed, so that what the level names (a saw the build stage watches) stays the original.
            const std::string base = c.contains("name") && c["name"].is_string() ? c["name"].get<std::string>()
                                                                                   : c["template"].get<std::string>();
            c["name"] = base + "_" + std::to_string(i);
            nlohmann::json pos = c.contains("position") ? c["position"] : nlohmann::json::array({0, 0, 0});
            // Packed copies sit a hair apart, so none is exactly on another.
            pos[0] = pos[0].get<float>() + (packed ? 0.001f * i : kMapWidth * i);
            c["position"] = pos;
            extra.push_back(std::move(c));
        }
    }
    for (auto& e : extra) doc["objects"].push_back(std::move(e));
    return doc;
}

void scale(benchmark::State& state, bool packed, int copies) {
    const std::string level = levelName();
    nlohmann::json doc;
    std::string error;
    if (level.empty() || !readJsonFile(dataDir() / "scenes" / (level + ".json"), doc, error)) {
        state.SkipWithError(level.empty() ? "no solution, so no level to scale" : error.c_str());
        return;
    }
    std::vector<double> sim, draw;
    size_t objects = 0;
    for (auto _ : state) {
        auto eng = makeEngine();
        eng->screen() = Screen{kWidth, kHeight};
        auto backend = createHeadlessBackend(kWidth, kHeight, error);
        if (!backend || !eng->scenes().loadFromJson(level, scaled(doc, copies, packed), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        objects = eng->scene().objectCount();
        eng->frame(kFrame);
        if (const TypeInfo* stage = Registry::instance().find("BuildStageScript"))
            if (const OpInfo* start = stage->op("StartLevelButton"))
                if (Component* c = findFirstActive(*stage)) start->call(*c, OpArg{});
        for (int i = 0; i < 60; ++i) eng->frame(kFrame);
        for (int i = 0; i < 120; ++i) {
            double t0 = threadCpuNow();
            eng->frame(kFrame);
            double t1 = threadCpuNow();
            eng->system<RenderSystem>().render(*backend);
            backend->present();
            double t2 = threadCpuNow();
            sim.push_back((t1 - t0) * 1e3);
            draw.push_back((t2 - t1) * 1e3);
        }
    }
    state.counters["sim_p50_ms"] = percentile(sim, 50);
    state.counters["draw_p50_ms"] = percentile(draw, 50);
    state.counters["objects"] = static_cast<double>(objects);
    state.SetLabel(level);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (bool packed : {false, true})
        for (int copies : {1, 10, 100})
            benchmark::RegisterBenchmark(
                (std::string("scaling/") + (packed ? "packed/" : "spread/") + std::to_string(copies)).c_str(),
                [packed, copies](benchmark::State& st) { scale(st, packed, copies); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
