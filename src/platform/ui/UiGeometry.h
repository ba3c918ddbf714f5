#pragma once
// Canvas space and its mapping to the window. Canvas space is in reference pixels with the origin at
// the centre of the 2400 x 1080 reference area and y pointing up; the window is in pixels with the
// origin top-left and y pointing down.
#include "platform/core/Math.h"

namespace gr {

/// The reference size every canvas is laid out in (a landscape phone).
inline constexpr float kCanvasWidth = 2400.0f;
inline constexpr float kCanvasHeight = 1080.0f;

/// An axis-aligned box in canvas space. Plain value.
struct UiBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< left, bottom, right, top
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    /// The reference area itself.
    static UiBox reference() { return {-kCanvasWidth / 2, -kCanvasHeight / 2, kCanvasWidth / 2, kCanvasHeight / 2}; }
};

/// Where the reference area lands in a window: a uniform scale and the offset of its top-left corner.
/// The area keeps its aspect ratio and is centred, with bars on the two sides that are too long.
struct CanvasViewport {
    float scale = 0.5f;    ///< window pixels per reference pixel
    float offsetX = 0;     ///< window x of the reference area's left edge
    float offsetY = 0;     ///< window y of the reference area's top edge

    /// The viewport for a window of `width` x `height` pixels (a degenerate window gives scale 0).
    static CanvasViewport forWindow(int width, int height);
    /// Window pixels (origin top-left) to canvas space.
    Vec2 toCanvas(Vec2 windowPx) const;
    /// Canvas space to window pixels.
    Vec2 toWindow(Vec2 canvas) const;
};

}  // namespace gr
