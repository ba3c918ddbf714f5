#pragma once
// Canvas space and its mapping to the drawing target. Canvas space is in reference pixels with the
// origin at the centre of the 2400 x 1080 reference area and y pointing up; the target is in pixels
// with the origin top-left and y pointing down.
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

/// Where canvases land in a target. The canvas covers the same letterboxed playfield as the world;
/// it is scaled so that the whole reference area fits inside it, and the playfield's extra width or
/// height widens the canvas box around the reference area (elements anchored to an edge follow it,
/// nothing designed for 2400 x 1080 is ever cut off). Plain value.
struct CanvasViewport {
    float scale = 0.5f;            ///< target pixels per reference pixel
    Vec2 center{600, 270};         ///< target pixel of the canvas origin
    UiBox area = UiBox::reference();  ///< the canvas box: the playfield in canvas space

    /// The viewport for a target of `width` x `height` pixels (a degenerate target gives scale 0).
    static CanvasViewport forTarget(int width, int height);
    /// The viewport for the engine's screen (what pointer positions refer to).
    static CanvasViewport forScreen();
    /// Target pixels (origin top-left) to canvas space.
    Vec2 toCanvas(Vec2 px) const;
    /// Canvas space to target pixels.
    Vec2 toPixels(Vec2 canvas) const;
};

}  // namespace gr
