// CPU time per frame while each solution replay plays: the engine's frame plus drawing it, through
//   null                 no drawing at all: the engine's frame and its draw list (the engine's share)
//   headless             the headless backend, drawing into memory
//   window_sdl_renderer  the game's window (run under Xvfb by bench/run; skipped without a display)
//                        made to use SDL's renderer (OpenGL; without a GPU, Mesa's software
//                        rasterizer). The window as the game picks its drawing is window_frames'.
// The times are the whole process's CPU time between the ends of two frames, so helper threads a
// renderer starts count too; an X server's own work does not. Reported as p50 / p99 / max in
// milliseconds over every frame but the first of a run (the first one carries the scene load, which
// scene_load measures).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "platform/app/Window.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlBackend.h"

namespace {

using namespace gr;
using namespace gr::bench;

constexpr int kWidth = 1280, kHeight = 576;  // the window's default size

enum class Target { Headless, WindowGl, Null };


/// Takes the draw calls and draws nothing: what the engine's frame and its draw list cost without
/// any rasterizing. Counts what it is asked to draw.
class NullBackend : public RenderBackend {
public:
    int width() const override { return kWidth; }
    int height() const override { return kHeight; }
    TextureId createTexture(int, int, const uint32_t*, TextureSampling) override { return next_++; }
    bool updateTexture(TextureId, const uint32_t*) override { return true; }
    void setSampling(TextureId, TextureSampling) override {}
    void destroyTexture(TextureId) override {}
    void drawQuad(const QuadDraw& q) override {
        ++draws;
        pixels += static_cast<double>(q.dst.w) * q.dst.h;
    }
    void fillRect(const RectF& r, Color) override {
        ++draws;
        pixels += static_cast<double>(r.w) * r.h;
    }
    void present() override {}
    bool readPixels(PngImage&) override { return false; }
    long draws = 0;
    double pixels = 0;

protected:
    void clear(Color) override { pixels += static_cast<double>(kWidth) * kHeight; }
    void applyClip(const RectI*) override {}

private:
    TextureId next_ = 1;
};

std::string gRendererName;  // what SDL picked for the window, for the report

void runFrames(benchmark::State& state, const Solution& sol, Target target) {
    std::vector<double> cpu, wall;
    for (auto _ : state) {
        // The window's frames as the windowed game has them, its clips rendered ahead (and done
        // before the level starts, as they are long before a player gets there; the worker's time
        // is no frame's); the others as the replay runner runs.
        const bool asWindow = target == Target::WindowGl;
        auto eng = makeEngine(asWindow);
        if (asWindow) {
            ClipLibrary& clips = eng->system<AudioSystem>().clips();
            std::string ignored;
            for (const auto& name : clips.names()) clips.get(name, ignored);
        }
        std::unique_ptr<RenderBackend> headless;
        NullBackend* null = nullptr;
        std::unique_ptr<GameWindow> window;
        RenderBackend* backend = nullptr;
        std::string error;
        if (target == Target::Null) {
            eng->screen() = Screen{kWidth, kHeight};
            auto owned = std::make_unique<NullBackend>();
            null = owned.get();
            headless = std::move(owned);
            backend = headless.get();
        } else if (target == Target::Headless) {
            eng->screen() = Screen{kWidth, kHeight};
            headless = createHeadlessBackend(kWidth, kHeight, error);
            backend = headless.get();
        } else {
            setenv("GRIDRUN_RENDERER", "gpu", 1);
            window = std::make_unique<GameWindow>();
            WindowOptions o;
            o.width = kWidth;
            o.height = kHeight;
            o.vsync = false;  // measure the work, not the wait for the display
            if (window->open(o, error)) backend = window->backend();
            if (auto* sdl = dynamic_cast<SdlBackend*>(backend)) {
                SDL_RendererInfo info{};
                if (SDL_GetRendererInfo(sdl->renderer(), &info) == 0 && info.name) gRendererName = "SDL " + std::string(info.name);
            } else if (backend) {
                gRendererName = "drawn on the CPU into the window surface";
            }
        }
        if (!backend) {
            state.SkipWithError(("no drawing target: " + error).c_str());
            return;
        }
        RenderSystem& render = eng->system<RenderSystem>();
        // A window's frame is the whole process's time: the system's software OpenGL draws on
        // threads of its own. Without a window the frame is the game thread's time alone; the clip
        // worker rendering the level's music meanwhile runs on another core and is no frame's.
        auto cpuNow = asWindow ? processCpuNow : threadCpuNow;
        double lastCpu = cpuNow(), lastWall = wallNow();
        bool first = true;
        auto onFrame = [&](double) {
            if (window) {
                SDL_PumpEvents();
                window->drawFrame();
            } else {
                render.render(*backend);
                backend->present();
            }
            double c = cpuNow(), w = wallNow();
            if (!first) {
                cpu.push_back((c - lastCpu) * 1e3);
                wall.push_back((w - lastWall) * 1e3);
            }
            first = false;
            lastCpu = c;
            lastWall = w;
        };
        ReplayOutcome out = runReplay(*eng, sol.replay, onFrame);
        window.reset();
        if (null && out.frames > 0) {
            state.counters["draws_per_frame"] = static_cast<double>(null->draws) / out.frames;
            state.counters["screens_per_frame"] = null->pixels / out.frames / (double(kWidth) * kHeight);
        }
        if (!out.ok) {
            state.SkipWithError(("replay failed: " + out.message).c_str());
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(cpu.size());
    state.counters["cpu_p50_ms"] = percentile(cpu, 50);
    state.counters["cpu_p99_ms"] = percentile(cpu, 99);
    state.counters["cpu_max_ms"] = percentile(cpu, 100);
    state.counters["wall_p50_ms"] = percentile(wall, 50);
    state.counters["wall_p99_ms"] = percentile(wall, 99);
    if (target == Target::WindowGl) state.SetLabel(gRendererName);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static std::vector<Solution> sols = solutions();
    if (sols.empty()) std::fprintf(stderr, "frame_cpu: no solution replays in %s\n", solutionsDir().c_str());
    for (const auto& s : sols) {
        benchmark::RegisterBenchmark(("frame_cpu/null/" + s.name).c_str(),
                                     [&s](benchmark::State& st) { runFrames(st, s, Target::Null); })
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("frame_cpu/headless/" + s.name).c_str(),
                                     [&s](benchmark::State& st) { runFrames(st, s, Target::Headless); })
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    // OpenGL done in software costs some 30 ms a frame: one level tells what it would cost.
    if (!sols.empty()) {
        const Solution& s = sols.front();
        benchmark::RegisterBenchmark(("frame_cpu/window_sdl_renderer/" + s.name).c_str(),
                                     [&s](benchmark::State& st) { runFrames(st, s, Target::WindowGl); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
