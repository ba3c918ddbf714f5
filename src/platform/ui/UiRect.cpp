/*
 * Lays out UI elements from the canvas down: uiPlacement climbs to the nearest Canvas, then
 * uiPlaceChild places each level inside the one above as the recursion returns. Nothing is cached,
 * so each call repeats the climb.
 */
#include "platform/ui/UiRect.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace gr {

UiPlacement uiPlaceChild(const UiPlacement& p, const SceneObject& obj) {
    Vec2 aMin{0, 0}, aMax{1, 1}, pivot{0.5f, 0.5f}, size{0, 0};
    if (const UiRect* r = obj.getComponent<UiRect>()) {
        aMin = r->anchorMin;
        aMax = r->anchorMax;
        pivot = r->pivot;
        size = r->size;
    }
    const Vec3 lp = obj.transform().localPosition();
    const Vec3 ls = obj.transform().localScale();
    // In the parent's local units, origin at the parent's bottom-left corner.
    const float spanX0 = aMin.x * p.size.x, spanX1 = aMax.x * p.size.x;
    const float spanY0 = aMin.y * p.size.y, spanY1 = aMax.y * p.size.y;
    // With stretched anchors a negative size is a margin: span 1000 and size -40 give 960. The
    // clamp stops the box turning inside out.
    const float w = std::max(0.0f, spanX1 - spanX0 + size.x);
    const float h = std::max(0.0f, spanY1 - spanY0 + size.y);
    // The pivot also picks the point of the anchor span that the position starts from: span 0 to
    // 1000, pivot 0.5, position 20 give 520.
    const float pivotX = spanX0 + pivot.x * (spanX1 - spanX0) + lp.x;
    const float pivotY = spanY0 + pivot.y * (spanY1 - spanY0) + lp.y;

    UiPlacement out;
    // Mirroring is not supported: a negative scale lays out like a positive one.
    out.scale = {p.scale.x * std::fabs(ls.x), p.scale.y * std::fabs(ls.y)};
    const float cx = p.box.x0 + pivotX * p.scale.x;
    const float cy = p.box.y0 + pivotY * p.scale.y;
    // Scaling leaves the pivot point in place and grows the box around it.
    out.box.x0 = cx - pivot.x * w * out.scale.x;
    out.box.y0 = cy - pivot.y * h * out.scale.y;
    out.box.x1 = out.box.x0 + w * out.scale.x;
    out.box.y1 = out.box.y0 + h * out.scale.y;
    // Kept unscaled, because children resolve their anchors in local units and apply the scale
    // afterwards.
    out.size = {w, h};
    return out;
}

bool uiPlacement(const SceneObject& obj, const CanvasViewport& vp, UiPlacement& out) {
    // Tested before the parent, so a nested canvas ignores its ancestors' layout.
    if (obj.getComponent<Canvas>()) {
        out = UiPlacement::canvas(vp);
        return true;
    }
    if (!obj.parent()) return false;
    UiPlacement parent;
    if (!uiPlacement(*obj.parent(), vp, parent)) return false;
    out = uiPlaceChild(parent, obj);
    return true;
}

UiBox uiBox(const SceneObject& obj) {
    UiPlacement p;
    return uiPlacement(obj, CanvasViewport::forScreen(), p) ? p.box : UiBox{};
}

}  // namespace gr
