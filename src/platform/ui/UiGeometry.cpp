#include "platform/ui/UiGeometry.h"

#include <algorithm>

namespace gr {

CanvasViewport CanvasViewport::forWindow(int width, int height) {
    CanvasViewport v;
    if (width <= 0 || height <= 0) {
        v.scale = 0;
        return v;
    }
    v.scale = std::min(width / kCanvasWidth, height / kCanvasHeight);
    v.offsetX = (width - kCanvasWidth * v.scale) * 0.5f;
    v.offsetY = (height - kCanvasHeight * v.scale) * 0.5f;
    return v;
}

Vec2 CanvasViewport::toCanvas(Vec2 p) const {
    if (scale <= 0) return {0, 0};
    return {(p.x - offsetX) / scale - kCanvasWidth / 2, kCanvasHeight / 2 - (p.y - offsetY) / scale};
}

Vec2 CanvasViewport::toWindow(Vec2 c) const {
    return {offsetX + (c.x + kCanvasWidth / 2) * scale, offsetY + (kCanvasHeight / 2 - c.y) * scale};
}

}  // namespace gr
