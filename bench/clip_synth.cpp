// Clip synthesis: every sound and music loop of the data folder rendered from its definition, as
// the first scene that uses it does. Music loops are the bulk of a level's first load.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "platform/audio/ClipLibrary.h"

namespace {

using namespace gr;
using namespace gr::bench;

void synth(benchmark::State& state, const std::string& name) {
    std::vector<double> ms;
    double seconds = 0;
    for (auto _ : state) {
        ClipLibrary lib(dataDir());  // a fresh cache: the clip is rendered every time
        std::string error;
        double t0 = wallNow();
        auto clip = lib.get(name, error);
        double t1 = wallNow();
        if (!clip) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(t1 - t0);
        ms.push_back((t1 - t0) * 1e3);
        seconds = static_cast<double>(clip->frames()) / kSampleRate;
    }
    state.counters["median_ms"] = percentile(ms, 50);
    state.counters["clip_s"] = seconds;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static std::vector<std::string> names;
    for (const char* dir : {"music", "sounds"}) {
        std::error_code ec;
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dataDir() / dir, ec))
            if (e.path().extension() == ".json") found.push_back(e.path().stem().string());
        std::sort(found.begin(), found.end());
        names.insert(names.end(), found.begin(), found.end());
    }
    for (const auto& n : names)
        benchmark::RegisterBenchmark(("clip_synth/" + n).c_str(), [&n](benchmark::State& st) { synth(st, n); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
