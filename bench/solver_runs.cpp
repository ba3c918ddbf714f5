// Level solver speed, on one core (one job), for each level that has a solution replay:
//   full_runs_per_s    the level's designed build played to the flag with its steering, one run a
//                      task, as the solver plays a new build (a fresh copy of the loaded level each)
//   full_play_s        how long that winning run plays, from the runner appearing to the flag
//   family_runs_per_s  every steering plan of the family on the designed build (family_runs of
//                      them), as the solver plays a build's other plans: one task, the copies forked
//                      where the plans part
//   search_runs_per_s  the solver's own mix of candidate runs for 3 s (every build and plan it
//                      tries, most of them ending early in a death or against a wall)
// The first two also per CPU second (_per_cpu_s: the user and system time of the worker and every
// copy it forked), which a busy machine does not change as much as the wall clock. (The search's
// CPU is not told apart from that of finding the cells, so it has the wall rate only.)
//   fixed_ms           CPU of the part of a lone run before the runner appears: the same build
//                      played only to that moment (fork, taps, the 2 s switch, exit), one a task
//   play_second_ms     CPU of one more second of play: the later half of the level's play, from the
//                      difference between the median run to the flag and the median run cut off
//                      halfway there (each copy's own CPU)
//   ten_s_runs_per_cpu_s  what a lone run of a 10-second level built like this one would reach:
//                      this level's run with its play made ten seconds long at play_second_ms
// One run of solver_solo/<level> is one round: runs to the flag, to play start and to halfway,
// taking turns five at a time.
// bench/run runs each level in processes of its own (a process that has loaded every level holds all
// their parsed files, which every worker's fork then copies; gridrun-solve holds one level), five
// rounds going round the levels, and reports the median of the rounds. The rest is
// solver_runs/<level>.
// The time to find the cells a tap can use comes before the search and is not counted.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "solver/BindNow.h"
#include "solver/Report.h"
#include "solver/Search.h"
#include "solver/WorkerPool.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using namespace gr;
using namespace gr::bench;

constexpr double kSearchSeconds = 3.0;
constexpr int kFullRuns = 40;
// Lone runs of one kind in a row before the next kind's turn: as in gridrun-solve, where a worker
// plays one run after another, each run finds the caches warm from its worker's last one.
constexpr int kRunsATurn = 5;

/// The engine with `scene` loaded and inspected, as gridrun-solve starts.
std::unique_ptr<Engine> loadLevel(const std::string& scene, solver::Level& level, std::string& error) {
    auto eng = makeEngine();
    level.scene = scene;
    if (!eng->scenes().loadNow(scene, error) || !solver::inspectLoadedLevel(*eng, level, error)) return nullptr;
    solver::prepareRuns(*eng);
    return eng;
}

/// User and system CPU seconds of `who`: RUSAGE_CHILDREN, every child process that has ended and
/// been waited for, their own children included (a worker's, once the pool that forked it is
/// gone); RUSAGE_SELF in a run's copy, what the copy has spent since its fork.
double cpuSeconds(int who) {
    rusage ru{};
    getrusage(who, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

/// The message a run's copy sends last: its own CPU, told apart from results by its size.
struct CopyCpu {
    char tag[4] = {'c', 'p', 'u', 0};
    double seconds = 0;
};

struct Spent {
    long runs = 0;
    double wall = 0, cpu = 0;
    double perSecond() const { return runs / std::max(wall, 1e-9); }
    double perCpuSecond() const { return runs / std::max(cpu, 1e-9); }
};

/// One worker that plays `plans` on `build` for every task, as the search hands them out. Its CPU
/// (the worker's and every copy it forked) is known once it is gone.
class Worker {
public:
    Worker(Engine& eng, const solver::Level& level, const solver::Build& build, std::vector<solver::Plan> plans,
           const solver::RunLimits& limits = {})
        : level_(level), plans_(std::move(plans)),
          // As the search's workers do: the opening every candidate shares is played once per worker.
          pool_(std::make_unique<solver::WorkerPool>(
              1, 120,
              [this, &eng, build, limits](const std::string&, const solver::WorkerPool::Send& send) {
                  solver::playPlans(eng, level_, build, plans_, limits,
                                    [&](size_t k, const solver::RunResult& r) { send(solver::packResult(k, r)); });
                  CopyCpu cpu;
                  cpu.seconds = cpuSeconds(RUSAGE_SELF);
                  send(std::string_view(reinterpret_cast<const char*>(&cpu), sizeof cpu));
              },
              [this, &eng](std::string& error) { return solver::playOpening(eng, level_, error); })) {}
    Worker(const Worker&) = delete;  // its pool's calls hold this worker's address
    Worker& operator=(const Worker&) = delete;

    /// Plays one task to its end; `last` is the last result that came back.
    void play(solver::RunResult& last) {
        const double t0 = wallNow();
        pool_->submit("play", [&](std::string_view m) {
            if (m.size() == sizeof(CopyCpu)) {
                CopyCpu cpu;
                std::memcpy(&cpu, m.data(), sizeof cpu);
                if (std::string_view(cpu.tag) == "cpu") copyCpu_.push_back(cpu.seconds);
            } else if (auto r = solver::unpackResult(m)) {
                last = r->second;
                ++spent_.runs;
            }
        }, nullptr);
        pool_->drain();
        spent_.wall += wallNow() - t0;
    }

    /// Ends the worker and returns what its tasks cost. Only this worker may end meanwhile: the CPU
    /// is that of every child waited for in between.
    Spent finish() {
        const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
        pool_.reset();
        spent_.cpu += cpuSeconds(RUSAGE_CHILDREN) - cpu0;
        return spent_;
    }

    /// The median CPU a run's copy spent on its own, from its fork to its last result: the run
    /// without the fork's and the exit's share, and without the rare run that this machine slows
    /// several times over.
    double medianCopyCpu() const { return percentile(copyCpu_, 50); }

private:
    std::vector<double> copyCpu_;
    solver::Level level_;
    std::vector<solver::Plan> plans_;
    Spent spent_;
    std::unique_ptr<solver::WorkerPool> pool_;
};

/// Plays `plans` on `build` as `tasks` tasks one after another in one worker; `last` is the last
/// result that came back.
Spent playInWorker(Engine& eng, const solver::Level& level, const solver::Build& build,
                   const std::vector<solver::Plan>& plans, int tasks, solver::RunResult& last,
                   const solver::RunLimits& limits = {}) {
    Worker w(eng, level, build, plans, limits);
    for (int k = 0; k < tasks; ++k) w.play(last);
    return w.finish();
}

/// The level's designed build and steering, read from its solution replay.
struct Designed {
    solver::Build build;
    solver::Plan plan;
};

Designed designedOf(const Solution& sol) {
    nlohmann::json d;
    std::string e;
    readJsonFile(sol.file, d, e);
    return {solver::buildOfReplay(d), solver::planOfReplay(d).value_or(solver::Plan{})};
}

/// The level loaded for a benchmark's iteration, or null with the iteration skipped.
std::unique_ptr<Engine> loadOrSkip(benchmark::State& state, const Solution& sol, solver::Level& level) {
    std::string error;
    auto eng = loadLevel(sol.scene, level, error);
    if (!eng) state.SkipWithError(error.c_str());
    return eng;
}

/// Whether the designed build won as the solver played it; skips the iteration when not.
bool wonOrSkip(benchmark::State& state, const solver::RunResult& last) {
    if (last.won()) return true;
    state.SkipWithError(("the designed build does not win as the solver plays it: " +
                         std::string(solver::outcomeName(last.outcome))).c_str());
    return false;
}

/// One round of lone runs: the designed build won kFullRuns times, one run a task, each in its own
/// copy, as the search plays a new build. Beside them, as many runs of the same build cut off at
/// play start (the part every run pays before the runner appears) and halfway to the flag (the
/// later half of the play gives what another second of play costs, once the copy's first touches of
/// memory and caches are paid). The three take turns, kRunsATurn runs each, so that they meet the
/// machine as it is at the same moment.
void soloRuns(benchmark::State& state, const Solution& sol) {
    const Designed designed = designedOf(sol);
    for (auto _ : state) {
        solver::Level level;
        auto eng = loadOrSkip(state, sol, level);
        if (!eng) return;
        solver::RunResult last, pre, half;
        playInWorker(*eng, level, designed.build, {designed.plan}, 1, last);
        if (!wonOrSkip(state, last)) return;
        const double play = last.playTime;
        solver::RunLimits toPlayStart, toHalfway;
        toPlayStart.maxPlay = 0;
        toHalfway.maxPlay = play / 2;
        Worker toFlag(*eng, level, designed.build, {designed.plan});
        Worker toStart(*eng, level, designed.build, {designed.plan}, toPlayStart);
        Worker toHalf(*eng, level, designed.build, {designed.plan}, toHalfway);
        for (int k = 0; k < kFullRuns; k += kRunsATurn)
            for (auto [worker, result] : {std::pair{&toFlag, &last}, {&toStart, &pre}, {&toHalf, &half}})
                for (int r = 0; r < kRunsATurn; ++r) worker->play(*result);
        const Spent full = toFlag.finish(), fixed = toStart.finish(), halfway = toHalf.finish();
        if (!wonOrSkip(state, last)) return;
        for (const solver::RunResult* cut : {&pre, &half})
            if (cut->outcome != solver::Outcome::TimeUp) {
                state.SkipWithError(("the designed build's run cut short ended in " +
                                     std::string(solver::outcomeName(cut->outcome))).c_str());
                return;
            }
        const double runCpu = 1.0 / full.perCpuSecond(), fixedCpu = 1.0 / fixed.perCpuSecond();
        // Per run, from the copies' own medians: the difference of two means would carry every slow
        // outlier of either kind into it, multiplied by the seconds a short level is lengthened by.
        const double perPlaySecond =
            std::max(0.0, toFlag.medianCopyCpu() - toHalf.medianCopyCpu()) / std::max(play - half.playTime, 1e-3);
        state.SetIterationTime(full.wall + fixed.wall + halfway.wall);
        state.counters["full_runs_per_s"] = full.perSecond();
        state.counters["full_runs_per_cpu_s"] = full.perCpuSecond();
        state.counters["fixed_ms"] = fixedCpu * 1e3;
        state.counters["play_second_ms"] = perPlaySecond * 1e3;
        state.counters["ten_s_runs_per_cpu_s"] = 1.0 / std::max(runCpu + (10.0 - play) * perPlaySecond, 1e-9);
        state.counters["full_play_s"] = play;
    }
}

/// Every plan of the family on the designed build as one task, then the search's own mix.
void sharedRuns(benchmark::State& state, const Solution& sol) {
    const Designed designed = designedOf(sol);
    for (auto _ : state) {
        solver::Level level;
        auto eng = loadOrSkip(state, sol, level);
        if (!eng) return;
        solver::RunResult last;
        playInWorker(*eng, level, designed.build, {designed.plan}, 1, last);
        if (!wonOrSkip(state, last)) return;
        std::vector<solver::Plan> plans = solver::otherPlans(last.playTime, 0.5);
        plans.insert(plans.begin(), solver::Plan{});
        const Spent family = playInWorker(*eng, level, designed.build, plans, 1, last);

        solver::SearchOptions opt;
        opt.budget = kSearchSeconds;
        opt.jobs = 1;
        opt.designed = designed.build;
        Spent search;
        {
            solver::Search s(*eng, level, opt);
            std::string error;
            if (!s.findCells(error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            s.run();
            search.runs = s.runs();
            search.wall = s.seconds();
        }
        state.SetIterationTime(family.wall + search.wall);
        state.counters["family_runs"] = family.runs;
        state.counters["family_runs_per_s"] = family.perSecond();
        state.counters["family_runs_per_cpu_s"] = family.perCpuSecond();
        state.counters["search_runs_per_s"] = search.perSecond();
    }
}

}  // namespace

int main(int argc, char** argv) {
    solver::bindEverySymbolAtStart(argv);  // as gridrun-solve starts
    for (const auto& sol : solutions()) {
        // Only a level's own solution: the per-skin ones play the same levels.
        if (sol.name != sol.scene) continue;
        benchmark::RegisterBenchmark(("solver_solo/" + sol.name).c_str(), soloRuns, sol)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("solver_runs/" + sol.name).c_str(), sharedRuns, sol)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
