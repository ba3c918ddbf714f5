// Audio mixer cost with every source of a scene sounding at once: each AudioSource of the scene
// (active or not) plays its clip looped, with its volume, group and low-pass filter, in a mixer of
// its own, rendered in the sound card's 512-frame blocks. Reported as CPU time per second of mixed
// audio and as a share of one core. One benchmark per scene of the build order; bench/run reports
// the busiest.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/LowPassFilter.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Scene.h"

namespace {

using namespace gr;
using namespace gr::bench;

constexpr int kBlock = 512;         // frames per audio callback (AudioDevice)
constexpr int kSeconds = 4;         // audio rendered per iteration
constexpr int kRate = 48000;

void mixScene(benchmark::State& state, const std::string& scene) {
    auto eng = makeEngine();
    std::string error;
    if (!eng->scenes().loadNow(scene, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Mixer mixer;
    int sources = 0, filtered = 0;
    auto add = [&](SceneObject& o) {
        for (AudioSource* s : o.getComponents<AudioSource>()) {
            // A scene's clips are rendered on the library's workers; here every one is wanted now.
            std::string ignored;
            std::shared_ptr<const AudioClip> clip =
                s->clip.name.empty() ? nullptr : eng->system<AudioSystem>().clips().get(s->clip.name, ignored);
            if (!clip) continue;
            PlayParams p;
            p.volume = s->volume();
            p.loop = true;
            p.group = s->output;
            if (const LowPassFilter* f = o.getComponent<LowPassFilter>(); f && f->enabled()) {
                p.lowPass = true;
                p.lowPassCutoff = f->cutoffFrequency();
                ++filtered;
            }
            if (mixer.play(clip, p) != kNoVoice) ++sources;
        }
    };
    eng->scene().forEachObject(add);
    eng->keptScene().forEachObject(add);
    std::vector<float> block(2 * kBlock);
    std::vector<double> perSecond;  // CPU seconds per second of audio, one per iteration
    for (auto _ : state) {
        double t0 = threadCpuNow();
        for (int done = 0; done < kSeconds * kRate; done += kBlock) mixer.render(block.data(), kBlock);
        double t1 = threadCpuNow();
        benchmark::DoNotOptimize(block.data());
        perSecond.push_back((t1 - t0) / kSeconds);
        state.SetIterationTime(t1 - t0);
    }
    state.counters["sources"] = sources;
    state.counters["filtered"] = filtered;
    double median = percentile(perSecond, 50);
    state.counters["cpu_ms_per_audio_s"] = median * 1e3;
    state.counters["core_pct"] = median * 100.0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static std::vector<std::string> scenes = buildOrder();
    if (scenes.empty()) std::fprintf(stderr, "audio_mix: no build order in %s\n", dataDir().c_str());
    for (const auto& name : scenes)
        benchmark::RegisterBenchmark(("audio_mix/" + name).c_str(), [&name](benchmark::State& st) { mixScene(st, name); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(9);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
