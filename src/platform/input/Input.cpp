/*
 * Turns device calls into per-frame pointer edges and summed axis values. Presses and releases set
 * edges that last until beginFrame() clears them, while the held state and position carry over.
 * Changes to an axis's sources recompute its stored value, so axis() only looks it up.
 */
#include "platform/input/Input.h"

#include <cmath>

namespace gr {

namespace {
float sumOf(const std::map<std::string, float>& sources) {
    float sum = 0;
    for (const auto& [source, v] : sources) sum += v;
    // Clamped once after adding: sources 1, 1 and -1 give 1, where clamping at each step would
    // give 0.
    return std::clamp(sum, -1.0f, 1.0f);
}
}  // namespace

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0 : it->second.value;
}

void Input::beginFrame() {
    pressed_ = released_ = back_ = false;
}

void Input::pressPointer(Vec2 screen) {
    position_ = screen;
    // A repeated press while held makes no new edge.
    if (!held_) pressed_ = true;
    held_ = true;
}

void Input::releasePointer(Vec2 screen) {
    position_ = screen;
    if (held_) released_ = true;
    held_ = false;
}

void Input::setAxisSource(const std::string& axis, const std::string& source, float value) {
    // NaN would pass through the clamp below and spoil the whole sum.
    if (!std::isfinite(value)) value = 0;
    Axis& a = axes_[axis];
    a.sources[source] = std::clamp(value, -1.0f, 1.0f);
    a.value = sumOf(a.sources);
}

void Input::removeAxisSource(const std::string& axis, const std::string& source) {
    auto it = axes_.find(axis);
    if (it == axes_.end()) return;
    it->second.sources.erase(source);
    if (it->second.sources.empty()) axes_.erase(it);
    else it->second.value = sumOf(it->second.sources);
}

std::size_t Input::axisSourceCount() const {
    std::size_t n = 0;
    for (const auto& [axis, a] : axes_) n += a.sources.size();
    return n;
}

}  // namespace gr
