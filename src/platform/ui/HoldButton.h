#pragma once
#include <string>

#include "platform/core/Component.h"

namespace gr {

/// An on-screen steering button: while the primary pointer or any held pointer (HeldPointers: the
/// mouse, every finger) is on it, it feeds "value" into the virtual axis "axis" (as its own source,
/// so two held buttons add up); when nothing holds it, or it is disabled, deactivated or destroyed,
/// its contribution goes back to 0. A finger that slides from one button onto another steers with
/// the one it is on now.
/// Its element catches presses like an Image; a non-interactable CanvasGroup above switches it off.
/// Scene fields: "axis" (default "Horizontal"), "value" (e.g. -1 or 1). Owned by its SceneObject.
class HoldButton : public Component {
public:
    std::string axis = "Horizontal";
    float value = 1.0f;

    /// True while something holds it (as of the latest UI pointer pass).
    bool held() const { return held_; }
    /// UiSystem only: sets the held state and feeds the axis.
    void setHeld(bool h);
    /// The input source name this button feeds (unique per button).
    std::string sourceName() const;

    void onDisabled() override { setHeld(false); }
    void onDestroyed() override { setHeld(false); }

private:
    bool held_ = false;
};

}  // namespace gr
