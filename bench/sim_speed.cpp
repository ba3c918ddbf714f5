// Headless simulation speed: each solution replay run as `gridrun --headless --replay` runs it
// (no drawing; audio mixed on the game thread), as simulated seconds per wall-clock second: the
// whole run, and the frames after the first (the first carries the scene load).
// One benchmark per file in the solutions folder.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace {

using namespace gr;
using namespace gr::bench;

void runSolution(benchmark::State& state, const Solution& sol) {
    std::vector<double> speeds, playSpeeds, loads;
    long frames = 0;
    for (auto _ : state) {
        auto eng = makeEngine();
        double firstFrameEnd = 0;
        long seen = 0;
        auto onFrame = [&](double) {
            if (seen++ == 0) firstFrameEnd = wallNow();
        };
        double t0 = wallNow();
        ReplayOutcome out = runReplay(*eng, sol.replay, onFrame);
        double t1 = wallNow();
        if (!out.ok) {
            state.SkipWithError(("replay failed: " + out.message).c_str());
            return;
        }
        state.SetIterationTime(t1 - t0);
        speeds.push_back(out.frames / 60.0 / (t1 - t0));
        if (seen > 1) playSpeeds.push_back((seen - 1) / 60.0 / (t1 - firstFrameEnd));
        loads.push_back((firstFrameEnd - t0) * 1e3);
        frames = out.frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["sim_s"] = frames / 60.0;
    state.counters["sim_per_wall"] = percentile(speeds, 50);  // median of the runs
    state.counters["sim_per_wall_min"] = percentile(speeds, 0);
    // Without the scene load and first frame: the simulation itself.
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
