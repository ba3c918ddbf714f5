#pragma once
// Placement of a UI element inside its parent element (format in docs/ui.md).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiGeometry.h"

namespace gr {

class SceneObject;

/// Where a UI element sits inside its parent element, in reference pixels. Owned by its SceneObject.
/// The element's position is its object's local position (x, y): the offset of its pivot from the
/// anchor point, so code that moves a UI object moves its transform as for any other object.
/// Scene fields: "anchor" (sets both corners), "anchorMin", "anchorMax", "pivot", "size".
/// An element without a UiRect fills its parent (offset by its local position).
class UiRect : public Component {
public:
    /// Fractions (0..1) of the parent's box; equal corners pin the element to a point of it.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point of the element that its position places, as fractions of its own box.
    Vec2 pivot{0.5f, 0.5f};
    /// Size in reference pixels, added to the span between the anchor corners (so with
    /// anchorMin [0,0], anchorMax [1,1] and size [0,0] the element fills its parent).
    Vec2 size{100, 100};

    /// Sets anchorMin and anchorMax to the same point.
    void setAnchor(Vec2 a) { anchorMin = anchorMax = a; }

    // Scene data "anchor". Copying a UiRect copies it before "anchorMax" and "anchorMin" (fields
    // copy in name order), so a copy keeps both corners.
    void setAnchorValue(const Vec2& a) { setAnchor(a); }
    Vec2 anchorValue() const { return anchorMin; }
};

/// An element's box in canvas space and the scale its children are laid out with.
struct UiPlacement {
    UiBox box;
    Vec2 scale{1, 1};  ///< canvas pixels per local reference pixel (product of the local scales)
    Vec2 size;         ///< the element's size in its own local reference pixels
    /// The placement of a canvas: the whole canvas box of `vp`.
    static UiPlacement canvas(const CanvasViewport& vp) { return {vp.area, {1, 1}, {vp.area.width(), vp.area.height()}}; }
};

/// The placement of `child` inside a parent placed at `parent` (UiSystem lays out whole trees with it).
UiPlacement uiPlaceChild(const UiPlacement& parent, const SceneObject& child);
/// The object's placement under its canvas (the nearest ancestor-or-self with a Canvas), laid out
/// for `vp`. False when the object is not under a canvas. Reads transforms only; game thread.
bool uiPlacement(const SceneObject& obj, const CanvasViewport& vp, UiPlacement& out);
/// The object's box in canvas space for the engine's screen, or an empty box at the origin when it
/// is not under a canvas.
UiBox uiBox(const SceneObject& obj);

}  // namespace gr
