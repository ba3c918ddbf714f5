#include "platform/render/SpriteDraw.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace gr {

Placement2D placementOf(const Transform& t) {
    Placement2D p;
    p.position = t.position().xy();
    Quat q = t.rotation();
    Vec3 s = t.lossyScale();
    Vec2 ax = q.rotate({1, 0, 0}).xy() * s.x;  // where the local x axis lands
    Vec2 ay = q.rotate({0, 1, 0}).xy() * s.y;
    float det = ax.x * ay.y - ax.y * ay.x;
    if (det < 0) {
        // Mirrored: undo the mirror on x so what remains is a plain turn and sizes.
        p.mirrorX = true;
        ax = -ax;
    }
    p.scaleX = ax.length();
    float angle = p.scaleX > 0 ? std::atan2(ax.y, ax.x) : std::atan2(-ay.x, ay.y);
    // The y axis seen after undoing the turn: its y part is the height (negative: mirrored too,
    // which only happens for a degenerate x axis).
    float c = std::cos(angle), sn = std::sin(angle);
    float hy = -ay.x * sn + ay.y * c;
    p.scaleY = std::fabs(hy);
    if (hy < 0) p.mirrorY = true;
    p.angle = angle * kRadToDeg;
    // Keep exact right angles exact: small float noise would make the renderer resample.
    float snapped = std::round(p.angle);
    if (std::fabs(p.angle - snapped) < 1e-3f) p.angle = snapped;
    if (p.angle == -0.0f) p.angle = 0;
    return p;
}

}  // namespace gr
