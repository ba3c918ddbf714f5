#pragma once
// The player's own placement of the level's controls (steering, start, pause), made on the
// settings' layout screen and kept per screen shape, applied when the level starts and again
// whenever the screen changes shape. It only moves where buttons are drawn and where presses find
// them: a run plays the same wherever the buttons stand.
#include <vector>

#include "flow/LayoutElements.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

/// On the level interface's root, after HandedLayout (whose mirrored corners are the defaults a
/// stored layout is measured against). Owned by its SceneObject; game thread.
class ControlLayout : public Behaviour {
public:
    /// Level data: the controls a layout places.
    Ref<SceneObject> leftButton, rightButton, startButton, pauseButton;
    /// Level data: the build stage's own pause button, which stands wherever the pause button does.
    Ref<SceneObject> buildPauseButton;
    /// Level data: the world-space guard under the start button, which keeps a tap on the button
    /// from reaching the grid; it follows a moved start button.
    Ref<SceneObject> startButtonGuard;
    /// Level data: elements no control may cover, shown in the build stage (the inventory button,
    /// the coin total) and in play (the coin total, this run's coins).
    std::vector<Ref<SceneObject>> fixedInBuildStage, fixedInPlayStage;

    void onStart() override;
    /// Lays the controls out again when the screen changed size (a window resized, a phone turned).
    void onUpdate() override;

    /// The layout in use now (for tests and the layout screen's checks).
    const ControlArrangement* arrangement() const { return arranged_ ? &*arranged_ : nullptr; }

private:
    void layOut();
    void placeGuard(const ControlArrangement& a);

    LayoutElements elements_;
    ElementPlacement buildPauseOwn_{}, guardOwn_{};
    Vec2 guardSize_;
    bool guardMoved_ = false;
    int screenW_ = 0, screenH_ = 0;
    std::optional<ControlArrangement> arranged_;
};

}  // namespace gr
