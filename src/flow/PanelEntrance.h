#pragma once
// The way a panel comes on screen: after a pause it fades in and slides from an offset to its place.
// The game-over panel waits so that the player sees the runner's end before the panel covers it.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace gr {

class CanvasGroup;

/// Sits on a panel's root with a CanvasGroup; plays each time the panel is shown. Owned by that
/// SceneObject; game thread only. While it waits the panel is invisible and lets presses through.
class PanelEntrance : public Behaviour {
public:
    /// Level data: seconds of game time before the panel starts to appear.
    float delay = 0.4f;
    /// Level data: seconds of the fade and slide.
    float duration = 0.3f;
    /// Level data: the object that slides (the panel's box), and where it starts, in reference
    /// pixels from its place.
    Ref<SceneObject> slider;
    Vec2 slideFrom{0, -160};

    void onEnabled() override;
    void onUpdate() override;
    void onDisabled() override;

private:
    void apply(float progress);

    float elapsed_ = 0;
    Vec3 rest_;
    bool restKnown_ = false;
};

}  // namespace gr
