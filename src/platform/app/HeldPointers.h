#pragma once
// Every pointer held down now: the mouse's left button and each finger. The primary pointer is in
// Input; this list lets on-screen hold buttons answer to a second finger too.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/System.h"

namespace gr {

/// One held pointer, in window pixels (origin top-left).
struct HeldPointer {
    int64_t id = 0;        ///< kMousePointer, or the finger's id
    Vec2 position;
    bool primary = false;  ///< this pointer drives Input's primary pointer
};

inline constexpr int64_t kMousePointer = -1;

/// The held pointers. An engine system (`engine().system<HeldPointers>()`), fed by the window (and
/// tests); read by the UI. Game thread only.
class HeldPointers : public EngineSystem {
public:
    const std::vector<HeldPointer>& held() const { return held_; }
    /// A pointer went down (a second press of a held id only moves it).
    void press(int64_t id, Vec2 position, bool primary);
    void move(int64_t id, Vec2 position);
    void release(int64_t id);
    void releaseAll() { held_.clear(); }
    const HeldPointer* find(int64_t id) const;

private:
    std::vector<HeldPointer> held_;
};

}  // namespace gr
