// Sound effects: a list of layers, each a tone with its own start and length, summed into one
// mono clip.

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/audio/SynthCommon.h"
#include "platform/audio/Tone.h"

namespace gr::synth {

namespace {

// Bounds the given duration, each layer's start and gate, and the total length worked out from
// them.
constexpr float kMaxSoundSeconds = 20.0f;

struct Layer {
    Tone tone;
    float start = 0.0f;
    // Seconds the tone is held before its release begins, so the layer sounds for gate plus
    // release.
    float gate = 0.0f;
};

// A run of frames of a layer a slice, layer after layer; then the fade and the level.
class SoundRendering final : public ClipRendering {
public:
    // levelPass_ refers to the clip's vector, still empty here; the first slice fills that same
    // vector, so it must not be replaced by another.
    SoundRendering(std::vector<Layer> layers, const Level& level, std::size_t frames)
        : layers_(std::move(layers)), levelPass_(level, clip_->samples) {
        clip_->channels = 1;
        frames_ = frames;
    }

private:
    bool renderSlice() override {
        std::vector<float>& samples = clip_->samples;
        // Allocated once, on the first slice. The writers keep samples.data(), so the vector must
        // not be resized afterwards.
        if (next_ == 0 && samples.empty()) samples.assign(frames_, 0.0f);
        if (writer_ || next_ < layers_.size()) {
            if (!writer_) {
                const Layer& layer = layers_[next_++];
                const auto start = static_cast<std::size_t>(std::lround(layer.start * kSampleRate));
                writer_.emplace(layer.tone, layer.gate, 1.0f, samples.data(), samples.size(), start, false, 0);
            }
            // run() returns true at the layer's last frame; dropping the writer lets the next
            // slice start the following layer.
            if (writer_->run(kToneRun)) writer_.reset();
            return false;
        }
        if (!faded_) {
            // A duration that cuts a layer short must not end in a click.
            const std::size_t fade = std::min<std::size_t>(samples.size(), kSampleRate / 500);
            // Counts back from the last sample: with fade = 4 the final four are scaled by 0.75,
            // 0.5, 0.25 and 0. This precedes levelling, so the peak is measured on the faded clip.
            for (std::size_t i = 0; i < fade; ++i) samples[samples.size() - 1 - i] *= float(i) / float(fade);
            faded_ = true;
        }
        return levelPass_.step();
    }

    static constexpr std::size_t kToneRun = 4096;
    std::vector<Layer> layers_;
    LevelPass levelPass_;
    std::optional<ToneWriter> writer_;  // the layer being written
    std::size_t next_ = 0;
    bool faded_ = false;
};

}  // namespace

std::unique_ptr<ClipRendering> startSound(const nlohmann::json& root, Diag& diag) {
    Fields top(root, "", diag);
    if (!top.valid()) return nullptr;
    Level level;
    if (!readLevel(top, level)) return nullptr;
    float duration = 0.0f;
    // 0 stands for "not given", as a value that is given cannot be below 0.001.
    if (!top.number("duration", duration, 0.001f, kMaxSoundSeconds)) return nullptr;
    const nlohmann::json* layers = top.get("layers");
    if (!layers) return diag.fail("layers", "missing (a list of layers)"), nullptr;
    if (!layers->is_array() || layers->empty()) return diag.fail("layers", "expected a non-empty list"), nullptr;
    if (!top.finish()) return nullptr;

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
        // The latest end counts, not the sum: start 0.5, gate 0.25 and release 0.1 end at 0.85 s.
        end = std::max(end, double(layer.start) + layer.gate + layer.tone.env.release);
        parsed.push_back(std::move(layer));
    }
    if (duration <= 0.0f) duration = static_cast<float>(end);
    // Only a derived length can get here above the limit, for example start 15 plus gate 10.
    if (duration > kMaxSoundSeconds)
        return diag.fail("layers", "the sound would last " + std::to_string(duration) + " s, above the limit of 20 s"),
               nullptr;

    // At least one frame, even when every layer has zero length, because renderSlice() takes an
    // empty vector as not yet allocated.
    const std::size_t frames = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(duration * kSampleRate)));
    return std::make_unique<SoundRendering>(std::move(parsed), level, frames);
}

}  // namespace gr::synth
