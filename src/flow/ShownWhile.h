#pragma once
// Shows a UI element only while other objects are shown (and others hidden), without being switched
// itself: the build stage's pause button is there exactly while the start button is, and not while
// the pause panel is open, so neither a tap nor the back key reaches it in the placing mode.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

/// Sits on a UI element with a CanvasGroup, which it drives (alpha, interactable, blocking) every
/// frame. Owned by that SceneObject; game thread only.
class ShownWhile : public Behaviour {
public:
    /// Level data: all of these must be active in the hierarchy.
    std::vector<Ref<SceneObject>> whileShown;
    /// Level data: none of these may be active in the hierarchy.
    std::vector<Ref<SceneObject>> whileHidden;

    void onStart() override;
    void onUpdate() override;

    /// Whether the element is shown now, by the two lists.
    bool wanted() const;
};

}  // namespace gr
