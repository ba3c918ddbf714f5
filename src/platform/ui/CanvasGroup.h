#pragma once
#include "platform/core/Component.h"

namespace gr {

/// Switches a whole UI subtree: its controls' interactivity, whether it catches presses at all, and
/// its opacity. Groups nest: a subtree is interactable and blocking only if every enabled group above
/// it is, and alphas multiply. A disabled CanvasGroup component has no effect.
/// Scene fields: "interactable", "blocksRaycasts", "alpha". Owned by its SceneObject; game thread.
class CanvasGroup : public Component {
public:
    bool interactable() const { return interactable_; }
    /// Not interactable: buttons, sliders and hold buttons below ignore presses (presses still
    /// stop here if the group blocks raycasts) and show their disabled look.
    void setInteractable(const bool& on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    /// Not blocking: presses pass through the whole subtree to whatever lies beneath.
    void setBlocksRaycasts(const bool& on) { blocksRaycasts_ = on; }
    float alpha() const { return alpha_; }
    /// Opacity 0..1 multiplied into everything below (clamped; NaN reads as 0).
    void setAlpha(const float& a);

private:
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    float alpha_ = 1.0f;
};

/// The combined effect of the enabled groups on `obj` and above it, up to its canvas.
struct GroupState {
    bool interactable = true;
    bool blocksRaycasts = true;
    float alpha = 1.0f;
};
class SceneObject;
/// The groups' combined state for `obj` (itself included). Game thread, any time.
GroupState groupStateOf(const SceneObject& obj);

}  // namespace gr
