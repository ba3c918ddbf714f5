#pragma once
// Pieces shared by the sound and music renderers. Internal to the synth.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthFields.h"

namespace gr::synth {

/// Reads and checks a parsed sound definition (top-level object) and sets up its rendering into
/// a mono clip; null on bad data. Nothing is rendered or allocated before the first step.
std::unique_ptr<ClipRendering> startSound(const nlohmann::json& root, Diag& diag);
/// Reads and checks a parsed music definition and sets up its rendering into a stereo loop; null
/// on bad data. Nothing is rendered or allocated before the first step.
std::unique_ptr<ClipRendering> startMusic(const nlohmann::json& root, Diag& diag);

/// Reads the optional top-level "volume" (linear gain) or "peak" (normalize to this level in
/// dBFS); only one of them may be given.
struct Level {
    float volume = 1.0f;
    bool normalize = false;
    float peakDb = 0.0f;
};
bool readLevel(Fields& f, Level& level);
/// Applies a Level to finished samples and hard-limits them to -1..1, in slices: first the
/// loudest sample is looked for (when normalizing), then the gain is applied, each pass a run of
/// samples a call.
class LevelPass {
public:
    LevelPass(const Level& level, std::vector<float>& samples) : level_(level), samples_(samples) {}
    /// One run of samples; true once every sample is levelled.
    bool step();

private:
    static constexpr std::size_t kRun = 1 << 16;
    Level level_;
    std::vector<float>& samples_;
    bool scanned_ = false;
    float peak_ = 0.0f, gain_ = 1.0f;
    std::size_t at_ = 0;
};

}  // namespace gr::synth
