#pragma once
// Controls meant for the game's developers and testers (such as the main menu's coin cheat): the
// scene keeps them hidden, and they appear only when the developer option is on, that is when the
// environment variable GRIDRUN_DEVELOPER is set to 1 for the run.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

/// Owned by its SceneObject (an active one); acts once, before its first frame. Game thread.
class DeveloperControls : public Behaviour {
public:
    /// The controls, inactive in the scene.
    std::vector<Ref<SceneObject>> controls;

    /// Shows the controls when the developer option is on; otherwise leaves them hidden.
    void onStart() override;
};

/// True when this run has the developer option on (GRIDRUN_DEVELOPER=1).
bool developerOptionOn();

}  // namespace gr
