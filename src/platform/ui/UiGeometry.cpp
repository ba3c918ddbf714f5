/*
 * Fits the reference area into a target's letterboxed playfield and converts points both ways,
 * flipping y between the two spaces.
 */
#include "platform/ui/UiGeometry.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/WorldView.h"

namespace gr {

CanvasViewport CanvasViewport::forTarget(int width, int height) {
    CanvasViewport v;
    if (width <= 0 || height <= 0) {
        v.scale = 0;
        v.center = {0, 0};
        return v;
    }
    const RectF field = playfieldViewport(width, height);
    v.scale = std::min(field.w / kCanvasWidth, field.h / kCanvasHeight);
    if (v.scale <= 0) {
        v.scale = 0;
        return v;
    }
    v.center = {field.x + field.w / 2, field.y + field.h / 2};
    // The whole field in reference units: 1200 x 600 pixels give scale 0.5 and half extents 1200
    // and 600, so 60 spare above and below.
    const float hw = field.w / v.scale / 2, hh = field.h / v.scale / 2;
    v.area = {-hw, -hh, hw, hh};
    return v;
}

CanvasViewport CanvasViewport::forScreen() {
    const Screen& s = engine().screen();
    return forTarget(s.width, s.height);
}

Vec2 CanvasViewport::toCanvas(Vec2 p) const {
    // A degenerate target has scale 0, which must not reach the division.
    if (scale <= 0) return {0, 0};
    return {(p.x - center.x) / scale, (center.y - p.y) / scale};
}

Vec2 CanvasViewport::toPixels(Vec2 c) const { return {center.x + c.x * scale, center.y - c.y * scale}; }

}  // namespace gr
