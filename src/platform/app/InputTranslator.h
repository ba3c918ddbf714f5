#pragma once
// SDL events into the engine's input: the primary pointer, every held pointer, the keyboard axis.
#include <cstdint>

#include "platform/core/Math.h"

union SDL_Event;

namespace gr {

class Input;
class HeldPointers;

/// What an event asks of the window besides feeding input.
struct WindowRequest {
    bool quit = false;
    bool toggleFullscreen = false;
    bool flushPrefs = false;   ///< the game may be about to stop or be suspended
    bool resized = false;
};

/// Turns SDL events into Input calls. The primary pointer is the left mouse button or the first
/// finger down while no primary pointer is held; later fingers only join HeldPointers (so a second
/// finger can hold an on-screen button). Arrows and A/D feed the axis "Horizontal" as the source
/// "keys"; Escape (and a phone's back key) presses back. Positions are drawable pixels.
/// A primary pointer released in the same batch of events as its press (a touchpad's tap-to-click)
/// is released at the next beginFrame, so the game sees the press frame on its own, as for any tap.
/// Owned by the window; game thread only.
class InputTranslator {
public:
    /// Drawable pixels per window point, and the drawable size (touch positions come as 0..1).
    void setGeometry(float scaleX, float scaleY, int drawableW, int drawableH);
    /// Call once per frame before handing it the frame's events: delivers a release held back from
    /// the previous batch.
    void beginFrame(Input& input, HeldPointers& held);
    WindowRequest handle(const SDL_Event& e, Input& input, HeldPointers& held);
    /// Lets go of everything (focus lost): the primary pointer is released where it was.
    void releaseAll(Input& input, HeldPointers& held);

private:
    enum class Primary { None, Mouse, Finger };
    void updateAxis(Input& input);
    /// Releases the primary pointer at `p` (held id `heldId`), now or, when it went down in this
    /// batch, at the next beginFrame.
    void releasePrimary(Vec2 p, int64_t heldId, Input& input, HeldPointers& held);

    float scaleX_ = 1, scaleY_ = 1;
    int drawableW_ = 1, drawableH_ = 1;
    Primary primary_ = Primary::None;
    int64_t primaryFinger_ = 0;
    bool left_ = false, right_ = false, keyA_ = false, keyD_ = false;
    bool pressedThisBatch_ = false;  // the primary pointer went down since the last beginFrame
    bool releasePending_ = false;    // ... and came up again: released at the next beginFrame
    Vec2 pendingAt_;
    int64_t pendingHeldId_ = 0;
};

}  // namespace gr
