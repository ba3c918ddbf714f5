#pragma once
// A placed build object that removes itself while the build stage's erase flag is set: the hook
// for a per-object eraser. Nothing in the game sets that flag yet, so it stays put.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace gr {

class BuildStageScript;

/// Owned by its build object's SceneObject; game thread only.
class DeleteObjects : public Behaviour {
public:
    /// Level data: the object that carries the build stage controller.
    Ref<SceneObject> buildStageObject;
    /// The controller on buildStageObject, looked up before the first frame.
    Ref<BuildStageScript> buildStage;

    void onStart() override;
    /// Destroys this object when the controller's erasing is set; otherwise does nothing.
    void update();
};

}  // namespace gr
