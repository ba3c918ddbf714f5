#include "platform/audio/Biquad.h"

#include <algorithm>
#include <cmath>

namespace gr {

float clampCutoff(float hz) {
    if (std::isnan(hz)) return LowPassBiquad::kMaxCutoff;
    return std::clamp(hz, LowPassBiquad::kMinCutoff, LowPassBiquad::kMaxCutoff);
}

void LowPassBiquad::setCutoff(float hz, float sampleRate) {
    hz = clampCutoff(hz);
    // Keep clear of Nyquist, where the bilinear transform folds over.
    hz = std::min(hz, 0.45f * sampleRate);
    cutoff_ = hz;
    // Standard bilinear-transform low-pass with Q = 1/sqrt(2).
    const double w0 = 2.0 * M_PI * hz / sampleRate;
    const double cosw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * M_SQRT1_2);
    const double a0 = 1.0 + alpha;
    b0_ = static_cast<float>((1.0 - cosw) / 2.0 / a0);
    b1_ = static_cast<float>((1.0 - cosw) / a0);
    b2_ = b0_;
    a1_ = static_cast<float>(-2.0 * cosw / a0);
    a2_ = static_cast<float>((1.0 - alpha) / a0);
}

}  // namespace gr
