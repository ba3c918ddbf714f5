// Scene load and restart, per scene of the build order: from the scene's data to its first frame on
// screen (loaded, first engine frame with every "before the first frame" hook, drawn into the
// headless backend).
//   load_cold/<scene>  a fresh engine each time, this scene the first of the run, and nothing parsed
//                      in the process yet: the scene, its templates, sprite sheets and sound
//                      definitions read and parsed (what one `gridrun --headless` process meets).
//   load_first_run/<scene>  a fresh engine each time, this scene the first of the run, in a process
//                      that has parsed the data files before (the solver, the test suites): the
//                      engine builds from the parsed form kept for the process.
//   load_first_visit/<scene>  the game started as the window does it (every clip rendered ahead
//                      on a worker, the first scene of the build order shown), half a second later this
//                      scene: its first visit in a session, the run's one-time costs already paid.
//   load_warm/<scene>  the same engine loading the scene again: what every later visit costs.
//   restart/<scene>    the level manager's restart as a player presses it, with the build placed by
//                      the scene's solution replay saved and restored: the frame that replaces the
//                      scene plus the first frame of the new one. Scenes without a level manager are
//                      reloaded by build index instead.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "platform/audio/AudioSystem.h"

#include <thread>
#include "platform/core/Scene.h"
#include "platform/data/OpBinding.h"
#include "platform/data/ParsedFiles.h"
#include "platform/data/Registry.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"

namespace {

using namespace gr;
using namespace gr::bench;

constexpr int kWidth = 1280, kHeight = 576;
constexpr double kFrame = 1.0 / 60.0;

struct Drawn {
    std::unique_ptr<Engine> eng;
    std::unique_ptr<RenderBackend> backend;
};

Drawn makeDrawn(bool prefetchClips = false) {
    Drawn d;
    d.eng = makeEngine(prefetchClips);
    d.eng->screen() = Screen{kWidth, kHeight};
    std::string error;
    d.backend = createHeadlessBackend(kWidth, kHeight, error);
    return d;
}

void firstFrame(Drawn& d) {
    d.eng->frame(kFrame);
    d.eng->system<RenderSystem>().render(*d.backend);
    d.backend->present();
}

bool loadAndDraw(Drawn& d, const std::string& scene, std::string& error) {
    if (!d.eng->scenes().loadNow(scene, error)) return false;
    firstFrame(d);
    return true;
}

/// Median and worst of the per-iteration times, in milliseconds, and the median of the game
/// thread's CPU time over the same work (`cpuSeconds`, when measured): on a busy machine the wall
/// time also counts the waits for a core.
void report(benchmark::State& state, const std::vector<double>& seconds, const std::vector<double>& cpuSeconds = {}) {
    std::vector<double> ms, cpuMs;
    for (double s : seconds) ms.push_back(s * 1e3);
    for (double s : cpuSeconds) cpuMs.push_back(s * 1e3);
    state.counters["median_ms"] = percentile(ms, 50);
    state.counters["max_ms"] = percentile(ms, 100);
    if (!cpuMs.empty()) state.counters["cpu_median_ms"] = percentile(cpuMs, 50);
}

/// Loads `scene` and draws its first frame as this iteration's timed work, noted in `times`.
/// False, with the benchmark skipped, when it does not load.
bool timedLoad(benchmark::State& state, Drawn& d, const std::string& scene, std::vector<double>& times,
               std::vector<double>* cpuTimes = nullptr) {
    std::string error;
    double c0 = threadCpuNow(), t0 = wallNow();
    bool ok = loadAndDraw(d, scene, error);
    double t1 = wallNow(), c1 = threadCpuNow();
    if (!ok) {
        state.SkipWithError(error.c_str());
        return false;
    }
    state.SetIterationTime(t1 - t0);
    times.push_back(t1 - t0);
    if (cpuTimes) cpuTimes->push_back(c1 - c0);
    return true;
}

void loadFirstOfRun(benchmark::State& state, const std::string& scene, bool processCold) {
    std::vector<double> times, cpuTimes;
    for (auto _ : state) {
        if (processCold) forgetParsedFiles();
        Drawn d = makeDrawn();
        if (!timedLoad(state, d, scene, times, &cpuTimes)) return;
        state.counters["objects"] = static_cast<double>(d.eng->scene().objectCount());
    }
    report(state, times, cpuTimes);
}

/// The first visit of a scene after the game has started as the windowed game does (every clip
/// prefetched, the first scene of the build order loaded) and half a second has passed, less than
/// any way from the main menu into a level takes: the one-time costs of the run are paid, this scene's own are not.
void loadFirstVisit(benchmark::State& state, const std::string& first, const std::string& scene) {
    std::vector<double> times;
    for (auto _ : state) {
        Drawn d = makeDrawn(true);  // its clips rendered ahead, as the window does
        std::string error;
        if (!loadAndDraw(d, first, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The worker renders meanwhile: the quickest way from the main menu into a level takes
        // three scene changes of at least 0.75 s each.
        for (int i = 0; i < 30; ++i) {
            d.eng->frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / 60));
        }
        if (!timedLoad(state, d, scene, times)) return;
    }
    report(state, times);
}

void loadWarm(benchmark::State& state, const std::string& scene) {
    Drawn d = makeDrawn();
    std::string error;
    if (!loadAndDraw(d, scene, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state)
        if (!timedLoad(state, d, scene, times)) return;
    report(state, times);
}

/// Scenes that went live so far (each load traces one "scene" event).
size_t scenesLive(Engine& eng) {
    size_t n = 0;
    for (const auto& e : eng.trace().events()) n += e.name == "scene";
    return n;
}

/// The solution replay that starts in `scene`, if any.
const Solution* solutionFor(const std::vector<Solution>& sols, const std::string& scene) {
    for (const auto& s : sols)
        if (s.scene == scene) return &s;
    return nullptr;
}

void restart(benchmark::State& state, const std::string& scene, const Solution* sol) {
    Drawn d = makeDrawn();
    std::string error;
    const TypeInfo* manager = Registry::instance().find("LevelManagment");
    const OpInfo* restartOp = manager ? manager->op("RestartScene") : nullptr;
    if (sol) {
        // Only the build stage of the solution: the objects placed, play not started.
        Replay build = replayBefore(sol->replay, [](const ReplayStep& s) {
            return s.kind == ReplayStep::Kind::Call && s.op && s.op->name == "StartLevelButton";
        });
        ReplayOutcome out = runReplay(*d.eng, build);
        if (!out.ok || d.eng->scenes().activeName() != scene) {
            state.SkipWithError(("the solution's build stage did not run: " + out.message).c_str());
            return;
        }
    } else if (!loadAndDraw(d, scene, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    bool byManager = false;
    std::vector<double> times;
    for (auto _ : state) {
        size_t before = scenesLive(*d.eng);
        Component* m = manager ? findFirstActive(*manager) : nullptr;
        byManager = m && restartOp;
        if (byManager) restartOp->call(*m, OpArg{});
        else d.eng->scenes().loadScene(d.eng->scenes().activeBuildIndex());
        // The restart waits for its screen transition first; those frames are ordinary play frames.
        double spent = 0;
        for (int i = 0; i < 600 && scenesLive(*d.eng) == before; ++i) {
            double t0 = wallNow();
            d.eng->frame(kFrame);
            d.eng->system<RenderSystem>().render(*d.backend);
            d.backend->present();
            spent = wallNow() - t0;
        }
        if (scenesLive(*d.eng) == before || d.eng->scenes().activeName() != scene) {
            state.SkipWithError("the restart did not reload the scene");
            return;
        }
        double t0 = wallNow();
        firstFrame(d);
        state.SetIterationTime(spent + (wallNow() - t0));
        times.push_back(spent + (wallNow() - t0));
    }
    report(state, times);
    state.SetLabel(byManager ? (sol ? "RestartScene, build restored" : "RestartScene") : "reload by build index");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static std::vector<std::string> scenes = buildOrder();
    static std::vector<Solution> sols = solutions();
    if (scenes.empty()) std::fprintf(stderr, "scene_load: no build order in %s\n", dataDir().c_str());
    for (const auto& name : scenes) {
        for (bool processCold : {true, false})
            benchmark::RegisterBenchmark(((processCold ? "load_cold/" : "load_first_run/") + name).c_str(),
                                         [&name, processCold](benchmark::State& st) { loadFirstOfRun(st, name, processCold); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(20);
        if (name != scenes.front())
            benchmark::RegisterBenchmark(("load_first_visit/" + name).c_str(),
                                         [&name](benchmark::State& st) { loadFirstVisit(st, scenes.front(), name); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
        benchmark::RegisterBenchmark(("load_warm/" + name).c_str(), [&name](benchmark::State& st) { loadWarm(st, name); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
        const Solution* sol = solutionFor(sols, name);
        benchmark::RegisterBenchmark(("restart/" + name).c_str(),
                                     [&name, sol](benchmark::State& st) { restart(st, name, sol); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
