/*
 * Converts control placements between an element's own anchors and transform, boxes on the canvas,
 * and stored fractions of the screen. LayoutElements needs capture first, since its other methods
 * work on the elements remembered there. From then on, arrange measures the elements and settles
 * the stored layout without moving anything, and apply writes the custom placements back to them.
 */
#include "flow/LayoutElements.h"

#include <utility>

#include "platform/ui/UiRect.h"

namespace gr {

ElementPlacement capturePlacement(const SceneObject& element) {
    ElementPlacement p;
    if (const UiRect* r = element.getComponent<UiRect>()) {
        p.anchorMin = r->anchorMin;
        p.anchorMax = r->anchorMax;
        p.pivot = r->pivot;
    }
    p.position = element.transform().localPosition();
    p.scale = element.transform().localScale();
    return p;
}

void restorePlacement(SceneObject& element, const ElementPlacement& placed) {
    if (UiRect* r = element.getComponent<UiRect>()) {
        r->anchorMin = placed.anchorMin;
        r->anchorMax = placed.anchorMax;
        r->pivot = placed.pivot;
    }
    element.transform().setLocalPosition(placed.position);
    element.transform().setLocalScale(placed.scale);
}

void placeElementAt(SceneObject& element, Vec2 centre, float scale, const CanvasViewport& vp) {
    UiRect* r = element.getComponent<UiRect>();
    UiPlacement parent;
    // The new anchor is relative to the parent's box, so without a UiRect, a parent or a placement
    // for that parent the element stays untouched.
    if (!r || !element.parent() || !uiPlacement(*element.parent(), vp, parent)) return;
    const UiBox& b = parent.box;
    if (b.width() <= 0 || b.height() <= 0) return;
    // In a parent spanning x 100 to 500, a centre at 300 gives the anchor 0.5.
    r->setAnchor({(centre.x - b.x0) / b.width(), (centre.y - b.y0) / b.height()});
    r->pivot = {0.5f, 0.5f};
    const Vec3 p = element.transform().localPosition();
    // The anchor now carries the whole position, so a leftover offset would push the box off its
    // centre. Only the depth is kept.
    element.transform().setLocalPosition({0, 0, p.z});
    element.transform().setLocalScale({scale, scale, 1});
}

ControlRequest storedToCanvas(const StoredControl& s, const CanvasViewport& vp) {
    const UiBox& a = vp.area;
    // For an area spanning x 100 to 500, a stored 0.25 gives 200; canvasToStored is the inverse.
    return {{a.x0 + s.centre.x * a.width(), a.y0 + s.centre.y * a.height()}, s.scale};
}

StoredControl canvasToStored(Vec2 centre, float scale, const CanvasViewport& vp) {
    const UiBox& a = vp.area;
    // An area without size would mean dividing by zero, so the middle of the screen is returned.
    if (a.width() <= 0 || a.height() <= 0) return {{0.5f, 0.5f}, scale};
    return {{(centre.x - a.x0) / a.width(), (centre.y - a.y0) / a.height()}, scale};
}

unsigned layoutControlStages(LayoutControl control) {
    switch (control) {
        case LayoutControl::Left:
        case LayoutControl::Right: return kPlayStage;
        case LayoutControl::Start: return kBuildStage;
        case LayoutControl::Pause: return kBothStages;
    }
    return kBothStages;
}

void LayoutElements::capture(const std::array<Ref<SceneObject>, 4>& controls,
                             const std::vector<Ref<SceneObject>>& fixedInBuild,
                             const std::vector<Ref<SceneObject>>& fixedInPlay) {
    controls_ = controls;
    fixedInBuild_ = fixedInBuild;
    fixedInPlay_ = fixedInPlay;
    for (size_t i = 0; i < controls_.size(); ++i)
        if (const SceneObject* e = controls_[i].get()) own_[i] = capturePlacement(*e);
}

void LayoutElements::restore() {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (SceneObject* e = controls_[i].get()) restorePlacement(*e, own_[i]);
}

ControlArrangement LayoutElements::arrange(const CanvasViewport& vp, ScreenShape shape) const {
    std::vector<FixedElement> fixed;
    UiPlacement p;
    // An element in both lists is added twice, once for each stage.
    for (auto [list, stage] : {std::pair{&fixedInBuild_, kBuildStage}, std::pair{&fixedInPlay_, kPlayStage}})
        for (const Ref<SceneObject>& f : *list)
            if (const SceneObject* e = f.get(); e && uiPlacement(*e, vp, p)) fixed.push_back({p.box, stage});
    ControlArrangement a(vp.area, std::move(fixed));
    std::vector<std::optional<ControlRequest>> stored;
    for (size_t i = 0; i < controls_.size(); ++i) {
        // The box is measured where the element stands now, so after an apply the captured places
        // are seen only if restore has run first.
        const SceneObject* e = controls_[i].get();
        // A control missing from the scene keeps a place of no size, so it blocks nothing.
        a.add(e && uiPlacement(*e, vp, p) ? p.box : UiBox{}, layoutControlStages(kLayoutControls[i]));
        std::optional<StoredControl> s = e ? readStoredControl(shape, kLayoutControls[i]) : std::nullopt;
        // An entry is pushed even when nothing is stored, which keeps the index equal to the
        // control's index in controls_ and in the arrangement.
        stored.push_back(s ? std::optional<ControlRequest>(storedToCanvas(*s, vp)) : std::nullopt);
    }
    a.settle(stored);
    return a;
}

void LayoutElements::apply(const ControlArrangement& a, const CanvasViewport& vp) {
    for (size_t i = 0; i < controls_.size() && i < a.size(); ++i) {
        SceneObject* e = controls_[i].get();
        const ArrangedControl& c = a.control(i);
        if (e && c.custom) placeElementAt(*e, c.centre, c.scale, vp);
    }
}

}  // namespace gr
