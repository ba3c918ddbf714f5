#pragma once
// The time into a looping clip: std::fmod(t, length), bit for bit, without fmod's cost every frame.
#include <algorithm>
#include <cmath>

namespace gr {

/// Wraps a state's growing time into one clip length, for one animator. fmod is exact: it returns
/// t - n * length for the whole n that lands in [0, length). While n is below 2^22, n * length and
/// (n + 1) * length are exact in a double, so "t lies in this loop" is an exact test, and the
/// difference t - n * length, a value a float holds, comes out exact too. So keeping the current
/// loop's bounds gives the very float fmod would; fmod itself runs only when a loop starts afresh
/// or the time jumps.
class LoopTime {
public:
    /// std::fmod(t, length) for length > 0.
    float wrap(float t, float length) {
        if (length == length_ && t >= start_ && t < end_) return static_cast<float>(t - start_);
        return rewrap(t, length);
    }

    /// After wrap(t, length): a bound such that every later float time t' >= t below it still lies
    /// in t's loop and wraps to below `x`, so wrap(t') grows from wrap(t) and stays short of x.
    /// -INFINITY when t's loop is not known. Sound although start + x is rounded: for a float t',
    /// t' < round(start + x) implies t' < start + x, rounding being monotonic and exact on t'.
    double stillBelow(float x) const {
        if (!(start_ < end_)) return -INFINITY;
        return std::min(start_ + x, end_);
    }

private:
    float rewrap(float t, float length) {
        if (length == length_ && cycles_ + 2 < kMaxCycles) {
            // Most often the time has just run into the next loop.
            double start = (cycles_ + 1) * static_cast<double>(length);
            double end = (cycles_ + 2) * static_cast<double>(length);
            if (t >= start && t < end) {
                cycles_ += 1;
                start_ = start;
                end_ = end;
                return static_cast<float>(t - start);
            }
        }
        float r = std::fmod(t, length);
        length_ = length;
        cycles_ = 0;
        start_ = end_ = 0;  // an empty loop: the next call asks fmod again
        if (t >= 0 && std::isfinite(t) && std::isfinite(length)) {
            // t - r is n * length exactly while n is small, so the quotient is n exactly.
            double n = (static_cast<double>(t) - static_cast<double>(r)) / static_cast<double>(length);
            if (n < kMaxCycles && n == std::floor(n)) {
                cycles_ = n;
                start_ = n * length;
                end_ = (n + 1) * length;
            }
        }
        return r;
    }

    // n * length stays below 2^46 of length's last bit: exact in a double.
    static constexpr double kMaxCycles = 1 << 22;
    float length_ = 0;
    double cycles_ = 0;         ///< n: whole lengths before the current loop
    double start_ = 0, end_ = 0;  ///< n * length and (n + 1) * length
};

}  // namespace gr
