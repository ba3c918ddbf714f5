#pragma once
// Where the player put the level's controls: one layout per screen shape, each control's centre
// and size under keys of its own (see prefkeys::controlLayout), so a layout made for a long phone
// never moves the controls on a tablet, and a damaged value costs only its own control.
#include <array>
#include <optional>
#include <string_view>

#include "platform/core/Math.h"

namespace gr {

/// The screen shapes a layout is kept for.
enum class ScreenShape { Wide20x9, Wide16x9, Tablet4x3 };

/// The shape of a playfield `width` x `height`: whichever of 20:9, 16:9 and 4:3 is nearest in
/// proportion (the ratio between the two aspect ratios closest to 1), so the borders lie at about
/// 1.99 (18:9 counts as 20:9) and 1.54 (3:2 counts as 4:3). A degenerate size counts as 20:9.
ScreenShape screenShapeOf(float width, float height);
/// The shape as keys spell it: "20x9", "16x9", "4x3".
std::string_view screenShapeKey(ScreenShape shape);
/// The shape as players read it: "20:9", "16:9", "4:3".
std::string_view screenShapeLabel(ScreenShape shape);

/// The controls the player may move and resize, in the order layouts list them.
enum class LayoutControl { Left, Right, Start, Pause };
inline constexpr std::array<LayoutControl, 4> kLayoutControls{LayoutControl::Left, LayoutControl::Right,
                                                               LayoutControl::Start, LayoutControl::Pause};
/// The control as keys spell it: "Left", "Right", "Start", "Pause".
std::string_view layoutControlKey(LayoutControl control);

/// How far a control may shrink and grow, as a factor of the size the level gives it.
inline constexpr float kMinControlScale = 0.7f;
inline constexpr float kMaxControlScale = 1.5f;

/// One control as the player placed it. Plain value.
struct StoredControl {
    Vec2 centre;        ///< fractions 0..1 of the playfield's width and height, from its bottom-left
    float scale = 1;    ///< kMinControlScale..kMaxControlScale
};

/// The control's stored placement for `shape`, or nothing when the player never moved it there or
/// a value is damaged (not a number, a centre outside 0..1, a size outside the range): then the
/// control stands where the level puts it. Reads the store; game thread.
std::optional<StoredControl> readStoredControl(ScreenShape shape, LayoutControl control);
/// Keeps the placement (clamped into the ranges above) for `shape`.
void writeStoredControl(ScreenShape shape, LayoutControl control, StoredControl placed);
/// Forgets every control's placement for `shape`; the other shapes keep theirs.
void clearStoredLayout(ScreenShape shape);

}  // namespace gr
