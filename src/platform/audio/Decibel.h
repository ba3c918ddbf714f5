#pragma once

namespace gr {

/// Anything at or below this level is treated as silence (gain exactly 0).
inline constexpr float kSilenceDb = -80.0f;
/// Highest level a mixer parameter accepts; higher values are clamped so a typo cannot blow up
/// the output.
inline constexpr float kMaxDb = 20.0f;

/// Linear gain of a level in decibels: 10^(dB/20). Minus infinity, NaN and anything at or below
/// kSilenceDb give 0; values above kMaxDb are clamped. Pure function, any thread.
float dbToGain(float dB);

/// Level in decibels of a linear gain: 20 * log10(gain); 0 or less (or NaN) gives minus infinity.
/// Pure function, any thread.
float gainToDb(float gain);

}  // namespace gr
