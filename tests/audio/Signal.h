/*
 * Makes sine clips of known amplitude and measures rendered stereo by peak, rms and finiteness.
 * Measurements can be limited to a Span of seconds, which lets a test skip a glide or look at one
 * stretch of sound.
 */
#pragma once
// Small measuring helpers shared by the audio tests.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace gr::test {

inline std::shared_ptr<const AudioClip> sineClip(float hz, float amplitude, double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->channels = 1;
    // A fractional frame count is cut off, not rounded.
    const auto n = static_cast<std::size_t>(seconds * kSampleRate);
    clip->samples.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        clip->samples[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * i / kSampleRate));
    return clip;
}

/// Frame range [from, to) of interleaved stereo, as seconds.
struct Span {
    double from, to;
};

// Seconds become frames, then floats, two a frame: 0.02 s is 960 frames, index 1920. Both ends are
// clamped to the buffer, so the default Span covers all of it.
inline float peak(const std::vector<float>& stereo, Span s = {0.0, 1e9}) {
    const std::size_t a = std::min(stereo.size(), static_cast<std::size_t>(s.from * kSampleRate) * 2);
    const std::size_t b = std::min(stereo.size(), static_cast<std::size_t>(s.to * kSampleRate) * 2);
    float p = 0.0f;
    for (std::size_t i = a; i < b; ++i) p = std::max(p, std::fabs(stereo[i]));
    return p;
}

inline double rms(const std::vector<float>& stereo, Span s = {0.0, 1e9}) {
    const std::size_t a = std::min(stereo.size(), static_cast<std::size_t>(s.from * kSampleRate) * 2);
    const std::size_t b = std::min(stereo.size(), static_cast<std::size_t>(s.to * kSampleRate) * 2);
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) sum += double(stereo[i]) * stereo[i];
    // An empty range gives 0 instead of dividing by zero.
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

inline bool allFinite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

}  // namespace gr::test
