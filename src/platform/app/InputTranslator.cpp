/*
 * Turns each SDL event into calls on the input and the list of held pointers, and returns what the
 * window itself has to do. One pointer at a time, mouse or finger, is primary: a press claims the
 * role when it is free and keeps it until its release is delivered, while other presses reach the
 * list only. A frame starts with beginFrame, which delivers a release left from the last batch,
 * and then passes its events to handle one by one. Key events set four flags that combine into one
 * axis value.
 */
#include "platform/app/InputTranslator.h"

#include "platform/sdl/Sdl.h"

#include "platform/app/HeldPointers.h"
#include "platform/input/Input.h"

namespace gr {

void InputTranslator::setGeometry(float scaleX, float scaleY, int drawableW, int drawableH) {
    // Sizes and scales of zero or less become 1, so positions never collapse to zero or change
    // sign.
    scaleX_ = scaleX > 0 ? scaleX : 1;
    scaleY_ = scaleY > 0 ? scaleY : 1;
    drawableW_ = drawableW > 0 ? drawableW : 1;
    drawableH_ = drawableH > 0 ? drawableH : 1;
}

void InputTranslator::updateAxis(Input& input) {
    // Either key of a side counts once: Right with D still gives 1, and Left with D cancels to 0.
    float v = static_cast<float>((right_ || keyD_) - (left_ || keyA_));
    input.setAxisSource("Horizontal", "keys", v);
}

void InputTranslator::beginFrame(Input& input, HeldPointers& held) {
    // Cleared before the early return, so a release arriving in a later batch than its press goes
    // out at once.
    pressedThisBatch_ = false;
    if (!releasePending_) return;
    releasePending_ = false;
    primary_ = Primary::None;
    input.releasePointer(pendingAt_);
    held.release(pendingHeldId_);
}

void InputTranslator::releasePrimary(Vec2 p, int64_t heldId, Input& input, HeldPointers& held) {
    if (pressedThisBatch_) {
        // Still held for this frame: the UI and the game get the press frame first.
        releasePending_ = true;
        pendingAt_ = p;
        pendingHeldId_ = heldId;
        return;
    }
    primary_ = Primary::None;
    input.releasePointer(p);
    held.release(heldId);
}

void InputTranslator::releaseAll(Input& input, HeldPointers& held) {
    // A release already waiting goes out at its own position; otherwise the last known pointer
    // position serves.
    if (primary_ != Primary::None) input.releasePointer(releasePending_ ? pendingAt_ : input.pointerPosition());
    primary_ = Primary::None;
    releasePending_ = false;
    held.releaseAll();
    // The key-up events may never arrive once the focus is gone, and a flag left set would keep
    // the axis pushed.
    left_ = right_ = keyA_ = keyD_ = false;
    updateAxis(input);
}

WindowRequest InputTranslator::handle(const SDL_Event& e, Input& input, HeldPointers& held) {
    WindowRequest req;
    switch (e.type) {
        case SDL_QUIT:
            req.quit = true;
            req.flushPrefs = true;
            break;
        case SDL_APP_TERMINATING:
        case SDL_APP_LOWMEMORY:
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            req.flushPrefs = true;
            releaseAll(input, held);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    req.flushPrefs = true;
                    releaseAll(input, held);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    req.resized = true;
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; SDL's copies of them as mouse events are ignored.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // Mouse positions come in window points: with a scale of 2, a click at (100, 50) lands
            // on pixel (200, 100).
            Vec2 p{e.button.x * scaleX_, e.button.y * scaleY_};
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                bool primary = primary_ == Primary::None;
                if (primary) {
                    primary_ = Primary::Mouse;
                    pressedThisBatch_ = true;
                    input.pressPointer(p);
                }
                held.press(kMousePointer, p, primary);
            } else if (primary_ == Primary::Mouse) {
                // While a release is waiting, a further one in the same batch is ignored, so the
                // first position stands.
                if (!releasePending_) releasePrimary(p, kMousePointer, input, held);
            } else {
                // The button went down while a finger was primary, so the input never heard of
                // this press and only the list has to forget it.
                held.release(kMousePointer);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 p{e.motion.x * scaleX_, e.motion.y * scaleY_};
            // The mouse moves the pointer even with no button down, but not while a finger is
            // primary, or the pointer would jump between the two.
            if (primary_ != Primary::Finger) input.hoverPointer(p);
            held.move(kMousePointer, p);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions are fractions of the window: 0.5 across a drawable 1080 pixels wide
            // is 540.
            Vec2 p{e.tfinger.x * drawableW_, e.tfinger.y * drawableH_};
            int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
            bool isPrimary = primary_ == Primary::Finger && primaryFinger_ == id;
            if (e.type == SDL_FINGERDOWN) {
                bool primary = primary_ == Primary::None;
                if (primary) {
                    input.touchPointer();
                    primary_ = Primary::Finger;
                    primaryFinger_ = id;
                    pressedThisBatch_ = true;
                    input.pressPointer(p);
                }
                held.press(id, p, primary);
            } else if (e.type == SDL_FINGERUP) {
                // When the primary finger lifts, a finger still down is not promoted; the next
                // press takes the free role.
                if (isPrimary) {
                    if (!releasePending_) releasePrimary(p, id, input, held);
                } else {
                    held.release(id);
                }
            } else {
                if (isPrimary) input.movePointer(p);
                held.move(id, p);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            // Scancodes name the key's place on the keyboard, so the A and D positions work the
            // same on every layout.
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_LEFT: left_ = down; break;
                case SDL_SCANCODE_RIGHT: right_ = down; break;
                case SDL_SCANCODE_A: keyA_ = down; break;
                case SDL_SCANCODE_D: keyD_ = down; break;
                case SDL_SCANCODE_ESCAPE:
                case SDL_SCANCODE_AC_BACK:
                    // Repeats are skipped, so holding the key down goes back only one step.
                    if (down && !e.key.repeat) input.pressBack();
                    break;
                case SDL_SCANCODE_F11:
                    if (down && !e.key.repeat) req.toggleFullscreen = true;
                    break;
                default: break;
            }
            updateAxis(input);
            break;
        }
        default: break;
    }
    return req;
}

}  // namespace gr
