// A long session of scene changes: every scene of the build order loaded in turn, 20000 loads in
// all, timed in blocks of 1000. The rate of the last block against the first shows whether loads
// slow down as a session goes on (tests/soak checks the engine's tables themselves).
//   scene_soak  counters: first_block_loads_per_s, last_block_loads_per_s, ratio (last / first)
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace {

using namespace gr;
using namespace gr::bench;

constexpr int kLoads = 20000;
constexpr int kBlock = 1000;

void sceneSoak(benchmark::State& state) {
    for (auto _ : state) {
        EngineConfig config;
        config.dataDir = dataDir();
        config.headless = true;
        Engine eng(config);
        eng.trace().setQuiet(true);
        std::string err;
        if (!eng.scenes().loadBuildOrder(err)) return state.SkipWithError(err.c_str());
        const std::vector<std::string> scenes = eng.scenes().buildOrder();
        if (scenes.empty()) return state.SkipWithError("the build order is empty");
        std::vector<double> blockRates;
        auto blockStart = std::chrono::steady_clock::now();
        for (int n = 1; n <= kLoads; ++n) {
            if (!eng.scenes().loadNow(scenes[n % scenes.size()], err)) return state.SkipWithError(err.c_str());
            eng.frame(1.0 / 60);
            if (n % kBlock == 0) {
                const auto now = std::chrono::steady_clock::now();
                blockRates.push_back(kBlock / std::chrono::duration<double>(now - blockStart).count());
                blockStart = now;
            }
        }
        state.counters["first_block_loads_per_s"] = blockRates.front();
        state.counters["last_block_loads_per_s"] = blockRates.back();
        state.counters["ratio"] = blockRates.back() / blockRates.front();
    }
}
BENCHMARK(sceneSoak)->Name("scene_soak")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
