#pragma once
// The build grid: 1 x 1 world-unit cells whose centres have half-integer coordinates.
#include "platform/core/Math.h"

namespace gr::buildgrid {

/// Placed build objects stand at this depth.
inline constexpr float kBuildZ = 7.0f;

/// The centre coordinate of the cell holding coordinate `c`: the integer part of c (toward zero)
/// plus 0.5 for c >= 0, minus 0.5 for c < 0. So 3.0 -> 3.5 and -3.0 -> -3.5.
float cellCentre(float c);

/// Two positions name the same cell: closer than 0.00001, the engine-wide vector tolerance.
bool sameCell(Vec3 a, Vec3 b);

}  // namespace gr::buildgrid
