// Sound effects: a list of layers, each a tone with its own start and length, summed into one
// mono clip.

#include <algorithm>
#include <cmath>

#include "platform/audio/SynthCommon.h"
#include "platform/audio/Tone.h"

namespace gr::synth {

namespace {
constexpr float kMaxSoundSeconds = 20.0f;
}

std::shared_ptr<AudioClip> renderSound(const nlohmann::json& root, Diag& diag, std::size_t* checkedFrames) {
    Fields top(root, "", diag);
    if (!top.valid()) return nullptr;
    Level level;
    if (!readLevel(top, level)) return nullptr;
    float duration = 0.0f;
    if (!top.number("duration", duration, 0.001f, kMaxSoundSeconds)) return nullptr;
    const nlohmann::json* layers = top.get("layers");
    if (!layers) return diag.fail("layers", "missing (a list of layers)"), nullptr;
    if (!layers->is_array() || layers->empty()) return diag.fail("layers", "expected a non-empty list"), nullptr;
    if (!top.finish()) return nullptr;

    struct Layer {
        Tone tone;
        float start = 0.0f;
        float gate = 0.0f;
    };
    std::vector<Layer> parsed;
    double end = 0.0;
    for (std::size_t i = 0; i < layers->size(); ++i) {
        Fields f((*layers)[i], "layers[" + std::to_string(i) + "]", diag);
        if (!f.valid()) return nullptr;
        Layer layer;
        layer.tone.seed = static_cast<std::uint32_t>(i + 1);
        if (!readTone(f, layer.tone, true, true)) return nullptr;
        if (!f.number("start", layer.start, 0.0f, kMaxSoundSeconds)) return nullptr;
        if (!f.needNumber("duration", layer.gate, 0.0f, kMaxSoundSeconds)) return nullptr;
        if (!f.finish()) return nullptr;
        end = std::max(end, double(layer.start) + layer.gate + layer.tone.env.release);
        parsed.push_back(std::move(layer));
    }
    if (duration <= 0.0f) duration = static_cast<float>(end);
    if (duration > kMaxSoundSeconds)
        return diag.fail("layers", "the sound would last " + std::to_string(duration) + " s, above the limit of 20 s"),
               nullptr;

    auto clip = std::make_shared<AudioClip>();
    clip->channels = 1;
    const std::size_t frames = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(duration * kSampleRate)));
    if (checkedFrames) {
        *checkedFrames = frames;
        return clip;
    }
    clip->samples.assign(frames, 0.0f);
    for (const Layer& layer : parsed) {
        const auto start = static_cast<std::size_t>(std::lround(layer.start * kSampleRate));
        addTone(layer.tone, layer.gate, 1.0f, clip->samples.data(), clip->samples.size(), start, false, 0);
    }
    // A duration that cuts a layer short must not end in a click.
    const std::size_t fade = std::min<std::size_t>(clip->samples.size(), kSampleRate / 500);
    for (std::size_t i = 0; i < fade; ++i) clip->samples[clip->samples.size() - 1 - i] *= float(i) / float(fade);
    applyLevel(level, clip->samples);
    return clip;
}

}  // namespace gr::synth
