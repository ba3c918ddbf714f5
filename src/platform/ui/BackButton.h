#pragma once
// The back key (Escape on a keyboard, the back button of a phone) as a click on a screen's own
// back, home, pause or resume button.
#include "platform/core/Component.h"
#include "platform/core/System.h"

namespace gr {

class Button;
class Scene;

/// Marks the Button on its own object as the one the back key clicks. On a frame in which back was
/// pressed, the first BackButton (active scene first, then the kept objects) whose object is active
/// and whose Button is enabled and interactable (itself and through its CanvasGroups) is clicked,
/// once; while the advertising panel is up nothing is. No scene fields. Owned by its SceneObject.
class BackButton : public Component {
public:
    /// Makes sure the back key is watched once a BackButton exists.
    void onCreated() override;
    /// The Button the back key would click on this object now, or null when it would not.
    Button* clickable() const;
};

/// Clicks the chosen BackButton's Button in the pointer phase of a frame with a back press. Created by
/// the first BackButton; lives as long as the Engine. Game thread only.
class BackButtonSystem : public EngineSystem {
public:
    /// After the UI's own presses (a tap and the back key in one frame both count).
    int order() const override { return -90; }
    void onPointer(Engine& engine) override;
};

}  // namespace gr
