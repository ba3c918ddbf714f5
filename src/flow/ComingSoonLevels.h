#pragma once
// Level buttons of a level-selection screen whose level is not part of this build yet: they show
// the tile's locked picture without a number and take no presses, instead of doing nothing when
// tapped.
#include <string>

#include "platform/core/Behaviour.h"

namespace gr {

class Button;

/// Sits on the group of level buttons (or any object above them). Owned by its SceneObject; acts
/// once, before its first frame. Game thread.
class ComingSoonLevels : public Behaviour {
public:
    /// Scene field "lockedFrame": the frame of the button's sprite sheet shown on such a button.
    std::string lockedFrame = "locked";

    /// Locks every button below this object (inactive ones too) whose click loads a level scene
    /// that the build order does not list.
    void onStart() override;

private:
    void lock(Button& button) const;
};

}  // namespace gr
