#pragma once
// The level's movable controls as UI elements: what the level's own placement of each one is (so
// a player's placement can always be undone), the arrangement of them for a screen with the
// player's stored layout settled in, and moving the elements to that arrangement. The level's
// interface and the layout screen of the settings both work through it, so a control stands in a
// level exactly where the player left it on the layout screen.
#include <array>
#include <vector>

#include "flow/ControlArrangement.h"
#include "progress/ControlLayoutStore.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiGeometry.h"

namespace gr {

/// An element's own placement: its UiRect's anchors and pivot and its transform. Plain value.
struct ElementPlacement {
    Vec2 anchorMin, anchorMax, pivot;
    Vec3 position, scale{1, 1, 1};
};
ElementPlacement capturePlacement(const SceneObject& element);
void restorePlacement(SceneObject& element, const ElementPlacement& placed);
/// Places `element` so that its box is centred on canvas point `centre` at `scale` times the size
/// its UiRect gives it, for viewport `vp`. The element keeps that place as a fraction of its
/// parent's box, so it follows the screen's size as an anchored element does.
void placeElementAt(SceneObject& element, Vec2 centre, float scale, const CanvasViewport& vp);

/// The stages a control is on screen in: steering in play, start in the build stage, pause in both.
unsigned layoutControlStages(LayoutControl control);

/// The four controls (in kLayoutControls order) and the elements they must keep clear of. Owned
/// by the behaviour that uses it; game thread.
class LayoutElements {
public:
    /// Remembers the elements and how they are placed now, as the level's own placement, with the
    /// fixed elements of the build stage and of play (one shown in both stages is in both lists).
    void capture(const std::array<Ref<SceneObject>, 4>& controls, const std::vector<Ref<SceneObject>>& fixedInBuild,
                 const std::vector<Ref<SceneObject>>& fixedInPlay);
    /// Every control back as captured.
    void restore();
    /// The controls as captured, with the layout stored for `shape` settled in, for viewport `vp`.
    ControlArrangement arrange(const CanvasViewport& vp, ScreenShape shape) const;
    /// Moves the elements the player placed to their place in `a` (the others stay as captured).
    void apply(const ControlArrangement& a, const CanvasViewport& vp);
    /// The element of control `i`, or nullptr when it is gone.
    SceneObject* element(size_t i) const { return controls_[i].get(); }

private:
    std::array<Ref<SceneObject>, 4> controls_;
    std::array<ElementPlacement, 4> own_{};
    std::vector<Ref<SceneObject>> fixedInBuild_, fixedInPlay_;
};

/// A placement as the store keeps it (fractions of the screen) for viewport `vp`, and back.
ControlRequest storedToCanvas(const StoredControl& s, const CanvasViewport& vp);
StoredControl canvasToStored(Vec2 centre, float scale, const CanvasViewport& vp);

}  // namespace gr
