// Headless simulation speed: each solution replay run as `gridrun --headless --replay` runs it
// (no drawing; voices moved on, not mixed), as simulated seconds per wall-clock second:
//   play_sim_per_wall  the frames that load no scene: the simulation itself
//   sim_per_wall       the whole run, the first scene load and the one a solution ends with included
//   load_ms            wall time of the frames that loaded a scene, summed
// One benchmark per file in the solutions folder; medians of the runs.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace {

using namespace gr;
using namespace gr::bench;

/// Scenes that went live so far (each load traces one "scene" event).
size_t scenesLive(Engine& eng) {
    size_t n = 0;
    for (const auto& e : eng.trace().events()) n += e.name == "scene";
    return n;
}

void runSolution(benchmark::State& state, const Solution& sol) {
    std::vector<double> speeds, playSpeeds, loads;
    long frames = 0;
    for (auto _ : state) {
        auto eng = makeEngine();
        double last = 0, playTime = 0, loadTime = 0;
        long playFrames = 0;
        size_t live = 0;
        auto onFrame = [&](double) {
            double now = wallNow();
            size_t n = scenesLive(*eng);
            if (n != live) loadTime += now - last;
            else playTime += now - last, ++playFrames;
            live = n;
            last = now;
        };
        double t0 = wallNow();
        last = t0;  // the first frame's time includes the first scene's load
        ReplayOutcome out = runReplay(*eng, sol.replay, onFrame);
        double t1 = wallNow();
        if (!out.ok) {
            state.SkipWithError(("replay failed: " + out.message).c_str());
            return;
        }
        state.SetIterationTime(t1 - t0);
        speeds.push_back(out.frames / 60.0 / (t1 - t0));
        if (playTime > 0) playSpeeds.push_back(playFrames / 60.0 / playTime);
        loads.push_back(loadTime * 1e3);
        frames = out.frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["sim_s"] = frames / 60.0;
    state.counters["sim_per_wall"] = percentile(speeds, 50);
    state.counters["play_sim_per_wall"] = percentile(playSpeeds, 50);
    state.counters["load_ms"] = percentile(loads, 50);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static std::vector<Solution> sols = solutions();
    if (sols.empty()) std::fprintf(stderr, "sim_speed: no solution replays in %s\n", solutionsDir().c_str());
    for (const auto& s : sols)
        benchmark::RegisterBenchmark(("sim_speed/" + s.name).c_str(), [&s](benchmark::State& st) { runSolution(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(7);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
