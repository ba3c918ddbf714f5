#pragma once
// Input as plain engine state: devices (window events) and the replay runner feed it, game code reads it.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace gr {

/// The primary pointer (left mouse button or first finger) and the virtual axes. Owned by the Engine.
class Input {
public:
    // --- read by game code ---
    /// The primary pointer went down this frame.
    bool pointerPressed() const { return pressed_; }
    /// The primary pointer went up this frame.
    bool pointerReleased() const { return released_; }
    bool pointerHeld() const { return held_; }
    /// Screen position in window pixels, origin top-left.
    Vec2 pointerPosition() const { return position_; }
    /// The pointer is a mouse that moves without being pressed, so its position shows where a press
    /// would land; a finger has no position between touches.
    bool pointerHovers() const { return hovers_; }
    /// A virtual axis, -1..1: the sum of its sources, clamped. "Horizontal" is the steering axis.
    float axis(std::string_view name) const;
    /// Escape / back was pressed this frame.
    bool backPressed() const { return back_; }

    // --- fed by devices and the replay runner ---
    /// Clears the per-frame edges. Called by the engine at the start of each frame, before devices feed it.
    void beginFrame();
    void pressPointer(Vec2 screen);
    void releasePointer(Vec2 screen);
    void movePointer(Vec2 screen) { position_ = screen; }
    /// A mouse moved to `screen` (pressed or not): from now on the pointer hovers, until a touch.
    void hoverPointer(Vec2 screen) {
        position_ = screen;
        hovers_ = true;
    }
    /// A finger took the pointer: its position no longer shows where the next press lands.
    void touchPointer() { hovers_ = false; }
    /// Sets one source's contribution to an axis (keyboard, on-screen buttons, replay).
    void setAxisSource(const std::string& axis, const std::string& source, float value);
    /// Takes a source off an axis (a released or destroyed on-screen button); unknown names are fine.
    void removeAxisSource(const std::string& axis, const std::string& source);
    /// How many sources feed all axes together: the table that must not grow over a long run.
    std::size_t axisSourceCount() const;
    void pressBack() { back_ = true; }

private:
    bool pressed_ = false, released_ = false, held_ = false, back_ = false, hovers_ = false;
    Vec2 position_;
    struct Axis {
        std::map<std::string, float> sources;
        float value = 0;  // the sources' sum in their order, clamped: kept as they change, read every step
    };
    std::map<std::string, Axis, std::less<>> axes_;
};

}  // namespace gr
