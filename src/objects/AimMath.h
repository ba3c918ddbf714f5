#pragma once
// The little bits of vector and rotation arithmetic that guns and their projectiles share.
#include "platform/core/Math.h"

namespace gr::aim {

/// Degrees per radian as the guns' aiming has always used it (a rounded value, kept as is so
/// that angles come out the same on every build).
inline constexpr float kDegPerRad = 57.29578f;

/// `v` scaled to length 1; a vector too short to have a direction (below 1e-5) gives zero.
/// Pure; callable anywhere.
Vec3 normalizedOrZero(Vec3 v);

/// The direction angle of `dir` in degrees, 0 (inclusive) to 360 (exclusive), measured
/// anticlockwise from +x. Zero for a zero vector. Pure; callable anywhere.
float angleFromVector(Vec3 dir);

/// Normalised linear interpolation from `from` to `to`, factor clamped to 0..1, along the
/// shorter way round. Pure; callable anywhere.
Quat nlerp(Quat from, Quat to, float t);

}  // namespace gr::aim
