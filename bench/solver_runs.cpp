// Level solver speed, on one core (one job), for each level that has a solution replay:
//   search_runs_per_s  the solver's own mix of candidate runs for 3 s (every build and plan it
//                      tries, most of them ending early in a death or against a wall)
//   full_runs_per_s    the level's designed build played to the flag with its steering, one run a
//                      task, as the solver plays a new build (a fresh copy of the loaded level each)
//   full_play_s        how long that winning run plays, from the runner appearing to the flag
//   family_runs_per_s  every steering plan of the family on the designed build, as the solver
//                      plays them: one task, the copies forked where the plans part
// The time to find the cells a tap can use comes before the search and is not counted.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "solver/Report.h"
#include "solver/Search.h"
#include "solver/WorkerPool.h"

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
    double searchRate = 0, fullRate = 0, fullPlay = 0, familyRate = 0;
    for (auto _ : state) {
        std::string error;
        solver::Level level;
        auto eng = loadLevel(sol.scene, level, error);
        if (!eng) {
            state.SkipWithError(error.c_str());
            return;
        }
        // One winning run after another, each in its own copy, as the search plays new builds.
        solver::RunResult last;
        std::vector<solver::Plan> family;
        long familyRuns = 0;
        // A worker holds what it was forked with: each pool plays the plans it was made with.
        auto pool = [&](const std::vector<solver::Plan>& plans) {
            return std::make_unique<solver::WorkerPool>(1, 120, [&eng, &level, &designed, plans](const std::string&, const solver::WorkerPool::Send& send) {
                solver::playPlans(*eng, level, designed, plans, {},
                                  [&](size_t k, const solver::RunResult& r) { send(solver::packResult(k, r)); });
            });
        };
        auto onResult = [&](std::string_view m) {
            if (auto r = solver::unpackResult(m)) {
                last = r->second;
                ++familyRuns;
            }
        };
        auto one = pool({plan});
        double t0 = wallNow();
        for (int k = 0; k < kFullRuns; ++k) one->submit("play", onResult, nullptr);
        one->drain();
        const double fullWall = wallNow() - t0;
        if (!last.won()) {
            state.SkipWithError(("the designed build does not win as the solver plays it: " +
                                 std::string(solver::outcomeName(last.outcome))).c_str());
            return;
        }
        fullRate = kFullRuns / fullWall;
        fullPlay = last.playTime;

        family = solver::otherPlans(last.playTime, 0.5);
        family.insert(family.begin(), solver::Plan{});
        familyRuns = 0;
        auto all = pool(family);
        t0 = wallNow();
        all->submit("play", onResult, nullptr);
        all->drain();
        const double familyWall = wallNow() - t0;
        familyRate = familyRuns / familyWall;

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
        state.SetIterationTime(fullWall + familyWall + search.seconds());
    }
    state.counters["search_runs_per_s"] = searchRate;
    state.counters["full_runs_per_s"] = fullRate;
    state.counters["full_play_s"] = fullPlay;
    state.counters["family_runs_per_s"] = familyRate;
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
