#pragma once
// Switches its own object off a while after the object is shown: scene data uses it to end an effect
// that would go on as long as it is on, such as the camera shake at the runner's death.
#include "platform/core/Behaviour.h"

namespace gr {

/// Sits on the effect's object. Owned by that SceneObject; game thread only. Each showing of the
/// object starts the count anew.
class SwitchOffAfter : public Behaviour {
public:
    /// Level data: seconds of game time the object stays on.
    float seconds = 0.3f;

    void onEnabled() override;
    void onUpdate() override;

private:
    float elapsed_ = 0;
};

}  // namespace gr
