#pragma once
// Pieces shared by the sound and music renderers. Internal to the synth.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SynthFields.h"

namespace gr::synth {

/// Renders a parsed sound definition (top-level object) into a mono clip; null on bad data.
/// With `checkedFrames` the definition is only read and checked: the length it would have goes
/// there, and the clip comes back with its channel count and no samples.
std::shared_ptr<AudioClip> renderSound(const nlohmann::json& root, Diag& diag, std::size_t* checkedFrames = nullptr);
/// Renders a parsed music definition into a stereo loop; null on bad data. `checkedFrames` as above.
std::shared_ptr<AudioClip> renderMusic(const nlohmann::json& root, Diag& diag, std::size_t* checkedFrames = nullptr);

/// Reads the optional top-level "volume" (linear gain) or "peak" (normalize to this level in
/// dBFS); only one of them may be given.
struct Level {
    float volume = 1.0f;
    bool normalize = false;
    float peakDb = 0.0f;
};
bool readLevel(Fields& f, Level& level);
/// Applies a Level to finished samples and hard-limits them to -1..1.
void applyLevel(const Level& level, std::vector<float>& samples);

}  // namespace gr::synth
