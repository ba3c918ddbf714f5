/*
 * Converts between decibels and linear gain, mapping out-of-range levels and NaN to defined
 * results; -20 dB gives 0.1.
 */
#include "platform/audio/Decibel.h"

#include <cmath>
#include <limits>

namespace gr {

float dbToGain(float dB) {
    if (std::isnan(dB) || dB <= kSilenceDb) return 0.0f;
    if (dB > kMaxDb) dB = kMaxDb;
    return std::pow(10.0f, dB / 20.0f);
}

float gainToDb(float gain) {
    if (!(gain > 0.0f)) return -std::numeric_limits<float>::infinity();
    return 20.0f * std::log10(gain);
}

}  // namespace gr
