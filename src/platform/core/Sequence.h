#pragma once
// Timed sequences: C++20 coroutines that wait in game time.
//
//   Sequence BuildStageScript::buildStageStart() {
//       co_await seconds(0.75f);
//       buildStageText->setActive(true);
//   }
//   ... start(buildStageStart());
//
// A sequence's first step runs at once when it is started. It belongs to the behaviour that started it,
// keeps running while that behaviour is disabled, and ends when the behaviour's object is destroyed or
// the scene is replaced. Waits count game time, so they stand still while the time scale is 0.
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Coroutine.h"

namespace gr {

class Sequence {
public:
    struct promise_type {
        double wakeAt = 0;         ///< game time at which the sequence may resume
        long suspendedFrame = -1;  ///< a wait always lasts at least until the next frame
        Sequence get_return_object() { return Sequence{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    /// Hands the coroutine to its one owner (the sequence runner).
    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    void reset() { if (h_) { h_.destroy(); h_ = {}; } }
    Handle h_;
};

/// Identifies a running sequence so that it can be stopped. 0 is "none".
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

/// `co_await seconds(s)`: resume once `s` seconds of game time have passed (and at least one frame).
struct WaitSeconds {
    float duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
inline WaitSeconds seconds(float s) { return WaitSeconds{s}; }
/// `co_await nextFrame()`: resume on the next frame.
inline WaitSeconds nextFrame() { return WaitSeconds{0.0f}; }

}  // namespace gr
