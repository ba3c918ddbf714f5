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

}  // namespace gr
