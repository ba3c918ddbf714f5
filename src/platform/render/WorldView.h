#pragma once
// How the world maps onto the target: the letterboxed playfield and the camera's scale.
#include "platform/core/Math.h"
#include "platform/render/RenderBackend.h"

namespace gr {

/// The playfield's aspect ratio stays within these bounds; wider or taller windows get bars. Down to
/// a 4:3 tablet the whole window is the playfield: a camera with a minimum visible aspect shows more
/// above and below instead of bars.
inline constexpr float kMinPlayfieldAspect = 4.0f / 3.0f;
inline constexpr float kMaxPlayfieldAspect = 21.0f / 9.0f;

/// The playfield inside a `width` x `height` target: the whole target when its aspect ratio lies
/// within 4:3..21:9, else the largest centred rectangle of the nearest bound (bars above and below
/// for taller targets, left and right for wider ones).
RectF playfieldViewport(int width, int height);

/// One frame's mapping between world units and target pixels. Plain value.
struct WorldView {
    RectF viewport;              ///< target pixels the world is drawn into
    Vec2 center;                 ///< world point at the viewport's centre (the camera position)
    float pixelsPerUnit = 1;     ///< target pixels per world unit

    /// The view of a camera at `cameraPos` showing `orthographicSize` world units above and below
    /// its centre, in a target of `width` x `height` pixels.
    /// With `minVisibleAspect` > 0, a playfield narrower than that ratio is zoomed out until a view of
    /// that width/height ratio fits across it (more is shown above and below, nothing at the sides is cut).
    static WorldView make(int width, int height, Vec2 cameraPos, float orthographicSize, float minVisibleAspect = 0);
    /// World point to target pixels (origin top-left, y down).
    Vec2 toPixels(Vec2 world) const;
    /// Target pixels to the world point under them.
    Vec2 toWorld(Vec2 pixels) const;
    /// The world area the viewport shows: left, bottom, right, top.
    void visibleWorld(float& left, float& bottom, float& right, float& top) const;
};

}  // namespace gr
