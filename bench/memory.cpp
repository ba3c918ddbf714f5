// Resident memory across many scene loads: one engine loads the scenes of the build order in turn
// (each played for ten frames and drawn into the headless backend), and the resident set is read
// once every scene has been loaded (after 20 loads, or after the first round of a longer build
// order: each scene's parsed files and pictures are kept for the process, rightly) and after 200.
// Memory that keeps growing between the two is a leak or a cache without a bound. Also reports
// the peak resident set of the whole run.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"

namespace {

using namespace gr;
using namespace gr::bench;

constexpr int kWidth = 1280, kHeight = 576;

void manyLoads(benchmark::State& state, const std::vector<std::string>& scenes) {
    for (auto _ : state) {
        auto eng = makeEngine();
        eng->screen() = Screen{kWidth, kHeight};
        std::string error;
        auto backend = createHeadlessBackend(kWidth, kHeight, error);
        double after20 = 0, afterLap = 0, after200 = 0;
        const int baseline = std::max<int>(20, static_cast<int>(scenes.size()));
        for (int i = 1; i <= 200; ++i) {
            const std::string& name = scenes[(i - 1) % scenes.size()];
            if (!eng->scenes().loadNow(name, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            for (int f = 0; f < 10; ++f) {
                eng->frame(1.0 / 60.0);
                eng->system<RenderSystem>().render(*backend);
                backend->present();
            }
            if (i == 20) after20 = residentMiB();
            if (i == static_cast<int>(scenes.size())) afterLap = residentMiB();
            if (i == 200) after200 = residentMiB();
        }
        state.counters["scenes"] = static_cast<double>(scenes.size());
        state.counters["rss_after_lap_MiB"] = afterLap;
        state.counters["rss_after_20_MiB"] = after20;
        state.counters["rss_after_200_MiB"] = after200;
        const double base = baseline == 20 ? after20 : afterLap;
        state.counters["baseline_loads"] = baseline;
        state.counters["rss_baseline_MiB"] = base;
        state.counters["growth_pct"] = base > 0 ? (after200 / base - 1.0) * 100.0 : 0;
        state.counters["peak_rss_MiB"] = peakResidentMiB();
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static std::vector<std::string> scenes = buildOrder();
    if (scenes.empty()) std::fprintf(stderr, "memory: no build order in %s\n", dataDir().c_str());
    else
        benchmark::RegisterBenchmark("memory/200_loads", [](benchmark::State& st) { manyLoads(st, scenes); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
