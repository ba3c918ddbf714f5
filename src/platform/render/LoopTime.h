#pragma once
// The time into a looping clip: std::fmod(t, length), bit for bit, without fmod's cost every frame.
#include <cmath>
#include <cstdint>

namespace gr {

/// Wraps a state's growing time into one clip length, for one animator. fmod is exact: it returns
/// t - n * length for the whole n that lands in [0, length). For n below 2^22, n * length is exact in
/// a double, and so is a difference t - n * length that lands in [0, length) (a value a float holds);
/// rounding keeps values in order, so the range test cannot be fooled either. So the n of the last
/// frame, or the next one, gives the very float fmod would, and fmod itself runs only when a loop
/// starts afresh or the time jumps.
class LoopTime {
public:
    /// std::fmod(t, length) for length > 0.
    float wrap(float t, float length) {
        if (t >= 0 && t < length) return t;  // what fmod returns below one length
        if (t >= length && cycles_ > 0)
            for (int64_t n = cycles_; n <= cycles_ + 1; ++n) {
                double r = static_cast<double>(t) - static_cast<double>(n) * static_cast<double>(length);
                if (r >= 0 && r < length) {
                    cycles_ = n;
                    return static_cast<float>(r);
                }
            }
        float r = std::fmod(t, length);
        cycles_ = 0;
        if (t >= length && std::isfinite(t)) {
            // t - r is n * length exactly, so the quotient is n exactly.
            double n = (static_cast<double>(t) - static_cast<double>(r)) / static_cast<double>(length);
            if (n < kMaxCycles) cycles_ = static_cast<int64_t>(n);
        }
        return r;
    }
    /// Forgets the count of whole loops (a new state, a new length).
    void restart() { cycles_ = 0; }

private:
    // n * length stays below 2^46 of length's last bit: exact in a double.
    static constexpr double kMaxCycles = 1 << 22;
    int64_t cycles_ = 0;  ///< whole lengths in t at the last wrap; 0 when unknown
};

}  // namespace gr
