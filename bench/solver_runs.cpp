// Level solver speed, on one core (one job), for each level that has a solution replay:
//   search_runs_per_s  the solver's own mix of candidate runs for 3 s (every build and plan it
//                      tries, most of them ending early in a death or against a wall)
//   full_runs_per_s    the level's designed build played to the flag with its steering, as the
//                      solver plays a candidate (a forked copy of the loaded level per run)
//   full_play_s        how long that winning run plays, from the runner appearing to the flag
// The time to find the cells a tap can use comes before the search and is not counted.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "solver/Report.h"
#include "solver/Search.h"

namespace {

using namespace gr;
using namespace gr::bench;

constexpr double kSearchSeconds = 3.0;
constexpr int kFullRuns = 40;

/// The engine with `scene` loaded and inspected, as gridrun-solve starts.
std::unique_ptr<Engine> loadLevel(const std::string& scene, solver::Level& level, std::string& error) {
    auto eng = makeEngine();
    level.scene = scene;
    if (!eng->scenes().loadNow(scene, error) || !solver::inspectLoadedLevel(*eng, level, error)) return nullptr;
    return eng;
}

void solverRuns(benchmark::State& state, const Solution& sol) {
    const auto doc = [&] {
        nlohmann::json d;
        std::string e;
        readJsonFile(sol.file, d, e);
        return d;
    }();
    const solver::Build designed = solver::buildOfReplay(doc);
    const solver::Plan plan = solver::planOfReplay(doc).value_or(solver::Plan{});
    double searchRate = 0, fullRate = 0, fullPlay = 0;
    for (auto _ : state) {
        std::string error;
        solver::Level level;
        auto eng = loadLevel(sol.scene, level, error);
        if (!eng) {
            state.SkipWithError(error.c_str());
            return;
        }
        // One winning run after another, each in its own copy, as the search plays them.
        solver::ForkPool pool(1, 120);
        solver::RunResult last;
        double t0 = wallNow();
        for (int k = 0; k < kFullRuns; ++k)
            pool.submit([&] { return solver::playCandidate(*eng, level, designed, plan, {}).toJson().dump(); },
                        [&](bool ok, const std::string& a) {
                            if (ok) last = solver::RunResult::fromJson(nlohmann::json::parse(a));
                        });
        pool.drain();
        const double fullWall = wallNow() - t0;
        if (!last.won()) {
            state.SkipWithError(("the designed build does not win as the solver plays it: " +
                                 std::string(solver::outcomeName(last.outcome))).c_str());
            return;
        }
        fullRate = kFullRuns / fullWall;
        fullPlay = last.playTime;

        solver::SearchOptions opt;
        opt.budget = kSearchSeconds;
        opt.jobs = 1;
        opt.designed = designed;
        solver::Search search(*eng, level, opt);
        if (!search.findCells(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        search.run();
        searchRate = search.runs() / search.seconds();
        state.SetIterationTime(fullWall + search.seconds());
    }
    state.counters["search_runs_per_s"] = searchRate;
    state.counters["full_runs_per_s"] = fullRate;
    state.counters["full_play_s"] = fullPlay;
}

}  // namespace

int main(int argc, char** argv) {
    for (const auto& sol : solutions()) {
        // Only a level's own solution: the per-skin ones play the same levels.
        if (sol.name != sol.scene) continue;
        benchmark::RegisterBenchmark(("solver_runs/" + sol.name).c_str(), solverRuns, sol)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
