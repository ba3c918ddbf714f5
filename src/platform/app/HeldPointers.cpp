/*
 * Keeps one entry per held pointer id, in the order of the presses.
 */
#include "platform/app/HeldPointers.h"

#include <algorithm>

namespace gr {

void HeldPointers::press(int64_t id, Vec2 position, bool primary) {
    for (auto& p : held_) {
        if (p.id == id) {
            // The entry keeps the primary flag from its first press.
            p.position = position;
            return;
        }
    }
    held_.push_back({id, position, primary});
}

void HeldPointers::move(int64_t id, Vec2 position) {
    for (auto& p : held_)
        if (p.id == id) p.position = position;
}

void HeldPointers::release(int64_t id) {
    std::erase_if(held_, [id](const HeldPointer& p) { return p.id == id; });
}

// The result points into the list, so it holds only until the next press or release.
const HeldPointer* HeldPointers::find(int64_t id) const {
    for (const auto& p : held_)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace gr
