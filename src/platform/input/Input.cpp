#include "platform/input/Input.h"

#include <cmath>

namespace gr {

float Input::axis(const std::string& name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) return 0;
    float sum = 0;
    for (const auto& [source, v] : it->second) sum += v;
    return std::clamp(sum, -1.0f, 1.0f);
}

void Input::beginFrame() {
    pressed_ = released_ = back_ = false;
}

void Input::pressPointer(Vec2 screen) {
    position_ = screen;
    if (!held_) pressed_ = true;
    held_ = true;
}

void Input::releasePointer(Vec2 screen) {
    position_ = screen;
    if (held_) released_ = true;
    held_ = false;
}

void Input::setAxisSource(const std::string& axis, const std::string& source, float value) {
    if (!std::isfinite(value)) value = 0;
    axes_[axis][source] = std::clamp(value, -1.0f, 1.0f);
}

void Input::removeAxisSource(const std::string& axis, const std::string& source) {
    auto it = axes_.find(axis);
    if (it == axes_.end()) return;
    it->second.erase(source);
    if (it->second.empty()) axes_.erase(it);
}

std::size_t Input::axisSourceCount() const {
    std::size_t n = 0;
    for (const auto& [axis, sources] : axes_) n += sources.size();
    return n;
}

}  // namespace gr
