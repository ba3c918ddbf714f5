#pragma once
// The rules a player's placement of the level's controls keeps, in canvas space: every control
// wholly on screen, none over another or over the interface's fixed elements (the inventory
// button, the coin counts) that share a stage with it, and sizes between 70 % and 150 % of the
// level's own. The start button is only on screen in the build stage and the steering buttons
// only in play, so those may share a place (the level's own corners put them on one another). Moves and resizes
// that would break a rule go only as far as the rules allow, so a drag stops at the edge of the
// screen and against a neighbour instead of being refused outright.
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiGeometry.h"

namespace gr {

/// The stages an element is on screen in, as bits.
inline constexpr unsigned kBuildStage = 1, kPlayStage = 2, kBothStages = kBuildStage | kPlayStage;

/// An element no control may cover in the stages it is shown in. Plain value.
struct FixedElement {
    UiBox box;
    unsigned stages = kBothStages;
};

/// One movable control. Plain value.
struct ArrangedControl {
    Vec2 size;                 ///< its box at scale 1, reference pixels
    Vec2 defaultCentre;        ///< where the level puts it
    float defaultScale = 1;
    Vec2 centre;               ///< where it stands now
    float scale = 1;
    bool custom = false;       ///< placed by the player rather than by the level
    unsigned stages = kBothStages;

    UiBox box() const { return boxAt(centre, scale); }
    UiBox boxAt(Vec2 c, float s) const;
};

/// A placement asked for, in canvas space (from the store, or a drag).
struct ControlRequest {
    Vec2 centre;
    float scale = 1;
};

/// The controls of one screen and the space they share. Plain value; game thread.
class ControlArrangement {
public:
    /// `view`: the screen in canvas space; `fixed`: what no control may cover.
    ControlArrangement(UiBox view, std::vector<FixedElement> fixed) : view_(view), fixed_(std::move(fixed)) {}

    /// Adds a control standing where the level puts it, shown in `stages`; returns its index.
    size_t add(UiBox defaultBox, unsigned stages = kBothStages);
    size_t size() const { return controls_.size(); }
    const ArrangedControl& control(size_t i) const { return controls_[i]; }
    const UiBox& view() const { return view_; }

    /// Whether control `i` could stand at `centre` with `scale`: inside the view, clear of the
    /// fixed elements and of every other control as it stands now that share a stage with it.
    bool fits(size_t i, Vec2 centre, float scale) const;

    /// Takes the player's stored placements (one per control, in order; none for a control left
    /// where the level puts it). A stored control is nudged wholly onto the screen (a layout kept
    /// for the shape class may have been made on a slightly wider screen); one that still covers
    /// another control or a fixed element goes back to where the level puts it, and so on until
    /// nothing overlaps. The level's own places never overlap, so this always ends clear.
    void settle(const std::vector<std::optional<ControlRequest>>& stored);
    /// Every control back where the level puts it.
    void reset();

    /// Drags control `i` towards `target` (its new centre): all the way if it fits there, else as
    /// far along the way (or sliding along one axis) as it fits. True when it moved.
    bool moveToward(size_t i, Vec2 target);
    /// Resizes control `i` towards `scale` (clamped to 70..150 %) about `pin`, a point that stays
    /// put relative to the control as it was at `from` (its centre and scale when the gesture
    /// began): the corner opposite a dragged handle, or the centre for a pinch. Near a screen edge
    /// the control is pushed back onto the screen; when the size would cover a neighbour it grows
    /// only as far as it fits. True when it changed.
    bool resizeToward(size_t i, float scale, Vec2 pin, ControlRequest from);

    /// A centre that keeps a box of `size` x `scale` wholly inside the view.
    Vec2 clampIntoView(Vec2 centre, Vec2 size, float scale) const;

private:
    Vec2 farthestFitting(size_t i, Vec2 from, Vec2 to, float scale) const;

    UiBox view_;
    std::vector<FixedElement> fixed_;
    std::vector<ArrangedControl> controls_;
};

/// Two boxes share area (touching edges do not count).
bool boxesOverlap(const UiBox& a, const UiBox& b);

}  // namespace gr
