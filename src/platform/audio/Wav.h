#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace gr {

class Mixer;

/// Writes 16-bit PCM WAV at kSampleRate from interleaved float samples (clamped to -1..1).
/// Returns false and sets `error` (naming the path) when the file cannot be written.
/// For tests and developer checks; any thread.
bool writeWav(const std::string& path, const float* interleaved, std::size_t frames, int channels,
              std::string& error);
/// Writes a clip as WAV (its own channel count).
bool writeWav(const std::string& path, const AudioClip& clip, std::string& error);

/// Renders `seconds` of the mixer's output offline into an interleaved stereo buffer, in the
/// caller's thread. Only when no audio device is pulling from the same mixer.
std::vector<float> renderOffline(Mixer& mixer, double seconds);

}  // namespace gr
