// Frame times of the game's window (run under Xvfb by bench/run; skipped without a display), screen
// by screen: every menu of the build order shown for a few seconds, every level played through by
// its solution replay (build stage, play, the finish panel). The window draws as the game chooses
// for this machine, with its clips rendered before the screen starts, as the windowed game has them.
//
// A frame is the engine's frame, its drawing and the present, timed from the end of one frame to the
// end of the next: wall time (what the player waits for, the X server's share of the present
// included) and the whole process's CPU time. Frames of other scenes (a solution ends by asking for
// the next level) and frames in which a scene loaded (scene_load measures those) are left out.
//
// With GRIDRUN_BENCH_FRAMES_CSV=FILE every frame kept is also written there
// (screen,frame,time_s,wall_ms,cpu_ms), for finding which moments are slow.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <set>

#include "BenchSupport.h"
#include "platform/app/Window.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SdlBackend.h"

namespace {

using namespace gr;
using namespace gr::bench;

constexpr double kMenuSeconds = 4.0;  // a menu's entrance animations and a while of idling

struct ScreenRun {
    std::string name;  ///< the scene whose frames count
    Replay replay;
    bool menu = false;  ///< a menu has few frames: it is shown three times
    std::string variant;  ///< added to the benchmark's name ("outlined": hazard outlines on)
};

// The levels with the most hazards on screen, played again with the hazard outlines on.
const std::set<std::string> kOutlinedLevels{"Desert5", "Desert11", "City5", "City12"};

std::ofstream gCsv;
std::string gDrawnBy;  // how the window draws, for the report

void runScreen(benchmark::State& state, const ScreenRun& screen) {
    std::vector<double> cpu, wall;
    long loads = 0;
    for (auto _ : state) {
        auto eng = makeEngine();
        ClipLibrary& clips = eng->system<AudioSystem>().clips();
        std::string ignored;
        for (const auto& name : clips.names()) clips.get(name, ignored);
        long scenesLoaded = 0;
        eng->trace().listen([&](const TraceEvent& e) {
            if (e.name == "scene") ++scenesLoaded;
        });

        GameWindow window;
        WindowOptions o;
        o.vsync = false;  // measure the work, not the wait for the display
        std::string error;
        RenderBackend* backend = window.open(o, error) ? window.backend() : nullptr;
        if (!backend) {
            state.SkipWithError(("no window: " + error).c_str());
            return;
        }
        if (auto* sdl = dynamic_cast<SdlBackend*>(backend)) {
            SDL_RendererInfo info{};
            if (SDL_GetRendererInfo(sdl->renderer(), &info) == 0 && info.name) gDrawnBy = "SDL " + std::string(info.name);
        } else {
            gDrawnBy = "drawn on the CPU into the window surface";
        }

        long seenLoads = 0, frame = 0;
        double lastCpu = processCpuNow(), lastWall = wallNow();
        auto onFrame = [&](double t) {
            SDL_PumpEvents();
            window.drawFrame();
            const double c = processCpuNow(), w = wallNow();
            const bool loadedScene = scenesLoaded != seenLoads;
            seenLoads = scenesLoaded;
            ++frame;
            if (loadedScene) ++loads;
            if (!loadedScene && eng->scenes().activeName() == screen.name) {
                cpu.push_back((c - lastCpu) * 1e3);
                wall.push_back((w - lastWall) * 1e3);
                if (gCsv) gCsv << screen.name << ',' << frame << ',' << t << ',' << wall.back() << ',' << cpu.back() << '\n';
            }
            lastCpu = c;
            lastWall = w;
        };
        ReplayOutcome out = runReplay(*eng, screen.replay, onFrame);
        if (!out.ok) {
            state.SkipWithError(("replay failed: " + out.message).c_str());
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(wall.size());
    state.counters["load_frames_left_out"] = static_cast<double>(loads);
    state.counters["wall_p50_ms"] = percentile(wall, 50);
    state.counters["wall_p99_ms"] = percentile(wall, 99);
    state.counters["wall_max_ms"] = percentile(wall, 100);
    state.counters["cpu_p50_ms"] = percentile(cpu, 50);
    state.counters["cpu_p99_ms"] = percentile(cpu, 99);
    state.counters["cpu_max_ms"] = percentile(cpu, 100);
    state.SetLabel(gDrawnBy);
}

/// Every menu (a scene of the build order that no solution plays), then every solved level.
std::vector<ScreenRun> screens() {
    std::vector<ScreenRun> out;
    std::set<std::string> levels;
    std::vector<Solution> sols = solutions();
    for (const auto& s : sols) levels.insert(s.scene);
    for (const auto& name : buildOrder()) {
        if (levels.count(name)) continue;
        ScreenRun s{name, {}, true, {}};
        nlohmann::json doc = {{"scene", name},
                              {"steps", {{{"at", kMenuSeconds}, {"expect", {{"scene", name}}}}}}};
        std::string error;
        if (!parseReplay(doc, s.replay, error)) {
            std::fprintf(stderr, "window_frames: %s: %s\n", name.c_str(), error.c_str());
            continue;
        }
        out.push_back(std::move(s));
    }
    // One replay a level: a level with a solution for each skin is played by the first.
    std::set<std::string> taken;
    for (auto& s : sols) {
        if (!taken.insert(s.scene).second) continue;
        if (kOutlinedLevels.count(s.scene)) {
            ScreenRun outlined{s.scene, s.replay, false, "outlined"};
            outlined.replay.prefs["HazardOutline"] = 1;
            out.push_back(std::move(outlined));
        }
        out.push_back({s.scene, std::move(s.replay), false, {}});
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (const char* csv = std::getenv("GRIDRUN_BENCH_FRAMES_CSV"); csv && *csv) {
        gCsv.open(csv);
        gCsv << "screen,frame,time_s,wall_ms,cpu_ms\n";
    }
    static std::vector<ScreenRun> all = screens();
    for (const auto& s : all) {
        const std::string name = "window_frames/" + s.name + (s.variant.empty() ? "" : "/" + s.variant);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&s](benchmark::State& st) { runScreen(st, s); })
            ->Iterations(s.menu ? 3 : 1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
