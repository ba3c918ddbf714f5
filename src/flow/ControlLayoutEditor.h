#pragma once
// The layout screen of the settings: the level's steering, start and pause buttons over the
// backdrop, at the places and sizes they have in a level on this screen's shape, one stage at a
// time (play: steering and pause; build: start and pause), as a level shows them. The player
// drags a button to move it and drags its corner handle, or pinches it with two fingers, to
// resize it; every move keeps the buttons on screen, clear of one another and of the interface's
// fixed elements (shown faded), and each finished gesture is kept in the store for this shape.
#include <optional>
#include <vector>

#include "flow/LayoutElements.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Text;

/// On the settings screen's manager; the operations are the layout screen's buttons. Owned by its
/// SceneObject; game thread.
class ControlLayoutEditor : public Behaviour {
public:
    /// Scene data: the layout screen's root, hidden until OpenLayout shows it.
    Ref<SceneObject> panel;
    /// Scene data: what the layout screen replaces while it is open (the settings pages).
    std::vector<Ref<SceneObject>> hiddenWhileOpen;
    /// Scene data: the screen's copies of the level's controls, placed as the level places them.
    Ref<SceneObject> leftButton, rightButton, startButton, pauseButton;
    /// Scene data: each control's resize handle (a child of it), in the order above.
    std::vector<Ref<SceneObject>> handles;
    /// Scene data: copies of the level's elements no control may cover, in the build stage and in play.
    std::vector<Ref<SceneObject>> fixedInBuildStage, fixedInPlayStage;
    /// Scene data: what shows only while the build stage's controls are shown, and only in play's.
    std::vector<Ref<SceneObject>> buildStageOnly, playStageOnly;
    /// Scene data: the stage switch's label, naming the stage it shows next; may be empty.
    Ref<Text> stageText;
    /// Scene data: the elements the left-handed layout mirrors, as the level's HandedLayout does.
    std::vector<Ref<SceneObject>> mirrored;
    /// Scene data: names the screen shape the layout is kept for; may be empty.
    Ref<Text> shapeText;

    void onStart() override;
    void onUpdate() override;

    /// Shows the layout screen with the layout stored for this screen's shape.
    void openLayout();
    /// Puts every control back where the level puts it on this shape and forgets the stored layout.
    void resetLayout();
    /// Leaves the layout screen for the settings pages; the layout is already kept.
    void closeLayout();
    /// Shows the other stage's controls (play first, then the build stage's start button).
    void switchStage();

    /// The controls as they stand now (for tests); null while the screen is closed.
    const ControlArrangement* arrangement() const { return arranged_ ? &*arranged_ : nullptr; }

private:
    enum class Gesture { Move, Handle, Pinch };
    struct Grab {
        size_t control = 0;
        Gesture gesture = Gesture::Move;
        Vec2 offset;          ///< Move: the control's centre less the pointer
        Vec2 pointerStart;    ///< Handle: where the pointer took the handle
        Vec2 pin;             ///< Handle: the corner across from it; Pinch: the centre
        ControlRequest from;  ///< the control when the gesture began
        float spread = 0;     ///< Pinch: the fingers' distance when it began
        bool changed = false;
    };

    void rebuild();
    void takeGrab(Vec2 pointer);
    void follow(Vec2 pointer);
    void letGo();
    void showControls();
    void showStage();
    /// The second finger's position in canvas space, if one is down besides the primary pointer.
    std::optional<Vec2> secondFinger(const CanvasViewport& vp) const;

    LayoutElements elements_;
    std::vector<ElementPlacement> sceneMirrored_;
    std::optional<ControlArrangement> arranged_;
    std::optional<Grab> grab_;
    ScreenShape shape_ = ScreenShape::Wide20x9;
    int screenW_ = 0, screenH_ = 0;
    bool open_ = false;
    bool showingBuild_ = false;
};

}  // namespace gr
