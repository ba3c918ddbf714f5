#pragma once
// The outline of one grid cell that tells the player what a press there does. With a mouse it
// follows the pointer while a kind is being placed, red where the press would be refused; after a
// press (a finger hides the cell it covers) it stays on that cell for a moment, in the colour of
// what became of it: placed, refused, or taken away by a long press.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace gr {

class BuildStageScript;
class SpriteRenderer;

/// Sits on an overlay object with a SpriteRenderer (the outline). Owned by that SceneObject; it acts
/// in the after-frame hook, once the build stage has handled the frame's press. Game thread only.
class BuildCellMarker : public Behaviour {
public:
    /// Level data: the object that carries the build stage controller.
    Ref<SceneObject> buildStage;
    /// Level data: the outline's colours.
    Color hoverColor{1, 1, 1, 0.9f};
    Color placedColor{0.45f, 1, 0.45f, 1};
    Color refusedColor{1, 0.2f, 0.2f, 1};
    Color removedColor{1, 0.7f, 0.2f, 1};
    /// Level data: how long the outline stays on a cell after a press.
    float flashSeconds = 0.45f;

    void onStart() override;
    void onLateUpdate() override;

private:
    void show(Vec3 cell, Color c);
    void hide();

    Ref<BuildStageScript> controller_;
    Ref<SpriteRenderer> outline_;
    int seenSerial_ = 0;
    double flashUntil_ = -1;
    Vec3 flashCell_;
    Color flashColor_;
};

}  // namespace gr
