#pragma once

namespace gr {

/// Two-pole (12 dB per octave) low-pass filter, Butterworth Q, for one channel.
/// Owned by whoever filters (a mixer voice, a synth layer); not thread-safe.
class LowPassBiquad {
public:
    /// Lowest and highest cutoff accepted; values outside are clamped, NaN means "wide open".
    static constexpr float kMinCutoff = 10.0f;
    static constexpr float kMaxCutoff = 22000.0f;

    /// Sets the cutoff in Hz (clamped to kMinCutoff..kMaxCutoff) and recomputes the coefficients.
    /// The filter's memory is kept, so a gliding cutoff does not click.
    void setCutoff(float hz, float sampleRate);
    /// Current cutoff in Hz after clamping.
    float cutoff() const { return cutoff_; }
    /// Clears the filter's memory (use when a filter comes back on after a pause).
    void reset() { x1_ = x2_ = y1_ = y2_ = 0.0f; }
    /// Filters one sample.
    float process(float x) {
        float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float cutoff_ = kMaxCutoff;
    float b0_ = 1.0f, b1_ = 0.0f, b2_ = 0.0f, a1_ = 0.0f, a2_ = 0.0f;
    float x1_ = 0.0f, x2_ = 0.0f, y1_ = 0.0f, y2_ = 0.0f;
};

/// Clamps a requested cutoff to the filter's range; NaN gives the top of the range.
float clampCutoff(float hz);

}  // namespace gr
