#include "objects/AimMath.h"

#include <cmath>

namespace gr::aim {

Vec3 normalizedOrZero(Vec3 v) {
    float len = v.length();
    if (len <= 1e-5f) return {};
    return v / len;
}

float angleFromVector(Vec3 dir) {
    Vec3 n = normalizedOrZero(dir);
    float angle = std::atan2(n.y, n.x) * kDegPerRad;
    if (angle < 0) angle += 360.0f;
    // A direction a hair below +x gives -1e-6 or so, and -1e-6 + 360 rounds to 360 in float:
    // fold that back so the result stays below a full turn.
    if (angle >= 360.0f) angle -= 360.0f;
    return angle;
}

Quat nlerp(Quat from, Quat to, float t) {
    t = clamp01(t);
    // q and -q are the same rotation; blending towards the one in the same hemisphere turns the
    // short way and never passes through a zero quaternion.
    float dot = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    float s = dot < 0 ? -1.0f : 1.0f;
    Quat q{from.x + (s * to.x - from.x) * t, from.y + (s * to.y - from.y) * t,
           from.z + (s * to.z - from.z) * t, from.w + (s * to.w - from.w) * t};
    return q.normalized();
}

}  // namespace gr::aim
