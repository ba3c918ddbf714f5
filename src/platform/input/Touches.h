#pragma once
// Every finger on the screen right now, for controls that several fingers hold at once.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/System.h"

namespace gr {

/// One finger on the screen.
struct TouchPoint {
    int64_t id = 0;   ///< stable while the finger stays down
    Vec2 position;    ///< window pixels, origin top-left
};

/// The fingers currently down. The window layer fills it from its touch events (before the frame);
/// UI code reads it. An engine system: `engine().system<TouchPoints>()`. Game thread only.
/// (The primary pointer, including the first finger, is also reported through Input.)
class TouchPoints : public EngineSystem {
public:
    /// A finger went down or moved.
    void set(int64_t id, Vec2 windowPx) {
        for (auto& t : points_)
            if (t.id == id) { t.position = windowPx; return; }
        points_.push_back({id, windowPx});
    }
    /// A finger lifted (unknown ids are ignored).
    void remove(int64_t id) {
        for (size_t i = 0; i < points_.size(); ++i)
            if (points_[i].id == id) { points_.erase(points_.begin() + static_cast<long>(i)); return; }
    }
    /// Every finger lifted (the window lost focus).
    void clear() { points_.clear(); }
    const std::vector<TouchPoint>& points() const { return points_; }

private:
    std::vector<TouchPoint> points_;
};

}  // namespace gr
