/*
 * Picks the screen shape nearest to a playfield and keeps each control's centre and size for that
 * shape in the preferences. The shape and the control become parts of the key, so each combination
 * has three floats of its own. Writing clamps the values, and reading checks them again because
 * the store may hold anything. Size doubles as the marker for "placed": clearing a layout only
 * zeroes it.
 */
#include "progress/ControlLayoutStore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "progress/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"

namespace gr {

namespace {

struct ShapeEntry {
    ScreenShape shape;
    float aspect;
    const char* key;
    const char* label;
};

constexpr std::array<ShapeEntry, 3> kShapes{{
    {ScreenShape::Wide20x9, 20.0f / 9.0f, "20x9", "20:9"},
    {ScreenShape::Wide16x9, 16.0f / 9.0f, "16x9", "16:9"},
    {ScreenShape::Tablet4x3, 4.0f / 3.0f, "4x3", "4:3"},
}};

// An unlisted value falls back to 20:9, the same shape that screenShapeOf gives a degenerate size.
const ShapeEntry& shapeEntry(ScreenShape s) {
    for (const ShapeEntry& e : kShapes)
        if (e.shape == s) return e;
    return kShapes[0];
}

// For example, the X of Pause on 20:9 is stored under "Layout20x9PauseX".
std::string key(ScreenShape s, LayoutControl c, std::string_view field) {
    return prefkeys::controlLayout(screenShapeKey(s), layoutControlKey(c), field);
}

}  // namespace

ScreenShape screenShapeOf(float width, float height) {
    // The test is written as a negation so that NaN, which fails every comparison, also ends up
    // here.
    if (!(width > 0 && height > 0) || !std::isfinite(width / height)) return ScreenShape::Wide20x9;
    // Differences of logarithms compare ratios: for 2.0 the distance to 20:9 is about 0.105 and to
    // 16:9 about 0.118, so 20:9 wins.
    const float aspect = std::log(width / height);
    const ShapeEntry* best = &kShapes[0];
    for (const ShapeEntry& e : kShapes)
        if (std::fabs(aspect - std::log(e.aspect)) < std::fabs(aspect - std::log(best->aspect))) best = &e;
    return best->shape;
}

std::string_view screenShapeKey(ScreenShape shape) { return shapeEntry(shape).key; }
std::string_view screenShapeLabel(ScreenShape shape) { return shapeEntry(shape).label; }

std::string_view layoutControlKey(LayoutControl control) {
    switch (control) {
        case LayoutControl::Left: return "Left";
        case LayoutControl::Right: return "Right";
        case LayoutControl::Start: return "Start";
        case LayoutControl::Pause: return "Pause";
    }
    return "Left";
}

std::optional<StoredControl> readStoredControl(ScreenShape shape, LayoutControl control) {
    Prefs& p = prefs();
    const float x = p.getFloat(key(shape, control, "X"));
    const float y = p.getFloat(key(shape, control, "Y"));
    const float size = p.getFloat(key(shape, control, "Size"));
    // An absent size reads 0: the player never placed this control on this shape.
    const auto within = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    constexpr float kSlack = 1e-4f;  // a stored 0.7 or 1.5 reads back a hair either side
    // One bad value rejects the whole placement, so a control never gets a stored centre with a
    // default size.
    if (!within(size, kMinControlScale - kSlack, kMaxControlScale + kSlack) || !within(x, 0, 1) || !within(y, 0, 1))
        return std::nullopt;
    // The clamp takes the slack back out: a stored 1.50005 passes the check and is returned as
    // 1.5.
    return StoredControl{{x, y}, std::clamp(size, kMinControlScale, kMaxControlScale)};
}

void writeStoredControl(ScreenShape shape, LayoutControl control, StoredControl placed) {
    Prefs& p = prefs();
    p.setFloat(key(shape, control, "X"), std::clamp(placed.centre.x, 0.0f, 1.0f));
    p.setFloat(key(shape, control, "Y"), std::clamp(placed.centre.y, 0.0f, 1.0f));
    p.setFloat(key(shape, control, "Size"), std::clamp(placed.scale, kMinControlScale, kMaxControlScale));
}

// The old X and Y stay in the store, but readStoredControl ignores them once the size is 0.
void clearStoredLayout(ScreenShape shape) {
    // The store never deletes a key: a size of 0 reads as "never placed", as an absent key does.
    for (LayoutControl c : kLayoutControls) prefs().setFloat(key(shape, c, "Size"), 0.0f);
}

}  // namespace gr
