#include "build/BuildGrid.h"

#include <cmath>

namespace gr::buildgrid {

float cellCentre(float c) {
    // Truncation, not floor: a negative whole number such as -3.0 belongs to the cell on its left.
    return std::trunc(c) + (c >= 0.0f ? 0.5f : -0.5f);
}

bool sameCell(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    constexpr float kEps = 1e-5f;
    return dx * dx + dy * dy + dz * dz < kEps * kEps;
}

}  // namespace gr::buildgrid
