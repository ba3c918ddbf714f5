#pragma once
// One switch of the settings screen's comfort page: a button that flips one choice and a text
// that says whether it is on.
#include "progress/ComfortSettings.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Text;

/// Sits on (or next to) the switch's button, whose click calls `Toggle`. Owned by its
/// SceneObject; game thread.
class SettingSwitch : public Behaviour {
public:
    /// Scene data: the choice this switch flips.
    Comfort setting = Comfort::LeftHanded;
    /// Scene data: shows "On" or "Off"; may be empty.
    Ref<Text> stateText;

    /// Shows the stored state each time the switch comes on screen (its page may be turned to).
    void onEnabled() override;
    /// Flips the choice in the store and shows its new state.
    void toggle();

private:
    void showState();
};

}  // namespace gr
