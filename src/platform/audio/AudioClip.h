#pragma once

#include <cstddef>
#include <vector>

namespace gr {

/// The one sample rate of the whole audio layer: clips, mixer and device all run at it.
inline constexpr int kSampleRate = 48000;

/// A finished piece of sound: mono or stereo float samples at kSampleRate, interleaved when
/// stereo. Built once (by the synth) and then shared read-only between the game thread and
/// the audio callback through std::shared_ptr<const AudioClip>.
struct AudioClip {
    int channels = 1;            ///< 1 (mono) or 2 (interleaved stereo)
    std::vector<float> samples;  ///< channels * frames() values, nominally in -1..1

    /// Number of sample frames (one value per channel each).
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    /// Length in seconds.
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
};

}  // namespace gr
