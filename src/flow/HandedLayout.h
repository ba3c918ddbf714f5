#pragma once
// The left-handed layout of the level interface: the corner buttons change sides (start and
// inventory on the left, pause and the coin count on the right are swapped), and the world-space
// guards under them go along, so a tap on a moved button never reaches the grid behind it. The
// steering buttons are not listed: they already sit one in each bottom corner, and swapping them
// would put "left" on the right.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

/// On the level interface's root; mirrors its lists once, when created, if the player chose the
/// left-handed layout. Owned by its SceneObject; game thread.
class HandedLayout : public Behaviour {
public:
    /// Level data: UI elements whose box is mirrored across the canvas's vertical centre line.
    std::vector<Ref<SceneObject>> mirrored;
    /// Level data: world objects mirrored across the main camera's vertical centre line.
    std::vector<Ref<SceneObject>> mirroredInWorld;

    void onCreated() override;
    /// Whether this level's interface is in the left-handed layout.
    bool leftHanded() const { return leftHanded_; }

private:
    bool leftHanded_ = false;
};

/// Mirrors one UI element's placement (anchors, pivot and offset) left to right.
void mirrorUiElement(SceneObject& element);

}  // namespace gr
