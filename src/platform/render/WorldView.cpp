/*
 * Fits the playfield into a target and converts points between world units and target pixels.
 * make() takes its viewport from playfieldViewport() and derives the scale from it; toPixels() and
 * toWorld() undo each other around the viewport centre, with y flipped, and visibleWorld() is
 * built on toWorld().
 */
#include "platform/render/WorldView.h"

#include <algorithm>
#include <cmath>

namespace gr {

RectF playfieldViewport(int width, int height) {
    if (width <= 0 || height <= 0) return {0, 0, static_cast<float>(std::max(width, 0)), static_cast<float>(std::max(height, 0))};
    float w = static_cast<float>(width), h = static_cast<float>(height);
    float aspect = w / h;
    // Whole pixels, so the bars and the playfield edge stay crisp.
    if (aspect < kMinPlayfieldAspect) {
        // A 1024 x 1024 target has aspect 1, so vh is 768 and the bars above and below are 128
        // pixels each.
        float vh = std::round(w / kMinPlayfieldAspect);
        return {0, std::floor((h - vh) / 2), w, vh};
    }
    if (aspect > kMaxPlayfieldAspect) {
        float vw = std::round(h * kMaxPlayfieldAspect);
        return {std::floor((w - vw) / 2), 0, vw, h};
    }
    return {0, 0, w, h};
}

WorldView WorldView::make(int width, int height, Vec2 cameraPos, float orthographicSize, float minVisibleAspect) {
    WorldView v;
    v.viewport = playfieldViewport(width, height);
    v.center = cameraPos;
    if (orthographicSize > 0) {
        float byHeight = v.viewport.h / (2 * orthographicSize);
        v.pixelsPerUnit = byHeight;
        // The smaller scale wins, so both extents fit. For a 1600 x 1200 viewport, size 5 and
        // aspect 16:9, the height gives 120 and the width 90, so 90 is used.
        if (minVisibleAspect > 0)
            v.pixelsPerUnit = std::min(byHeight, v.viewport.w / (2 * orthographicSize * minVisibleAspect));
    } else {
        v.pixelsPerUnit = 1.0f;
    }
    return v;
}

Vec2 WorldView::toPixels(Vec2 world) const {
    return {viewport.x + viewport.w / 2 + (world.x - center.x) * pixelsPerUnit,
            viewport.y + viewport.h / 2 - (world.y - center.y) * pixelsPerUnit};
}

Vec2 WorldView::toWorld(Vec2 px) const {
    if (pixelsPerUnit == 0) return center;
    return {center.x + (px.x - viewport.x - viewport.w / 2) / pixelsPerUnit,
            center.y - (px.y - viewport.y - viewport.h / 2) / pixelsPerUnit};
}

void WorldView::visibleWorld(float& left, float& bottom, float& right, float& top) const {
    Vec2 a = toWorld({viewport.x, viewport.y + viewport.h});
    Vec2 b = toWorld({viewport.x + viewport.w, viewport.y});
    left = a.x;
    bottom = a.y;
    right = b.x;
    top = b.y;
}

}  // namespace gr
