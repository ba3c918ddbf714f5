#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/OpBinding.h"

namespace gr {

/// A horizontal slider: a track, a fill from the left to the value, and a handle. A press on it
/// jumps the value to the pointer and dragging follows it until release.
/// Scene fields: "value", "minValue", "maxValue", "wholeNumbers", "interactable", "onValueChanged"
/// (a binding; the operation gets the new value as its float argument), "backgroundColor",
/// "fillColor", "handleColor". Owned by its SceneObject; game thread only.
class Slider : public Component {
public:
    OpBinding onValueChanged;
    bool wholeNumbers = false;
    Color backgroundColor{0.2f, 0.2f, 0.25f, 1};
    Color fillColor{0.95f, 0.75f, 0.2f, 1};
    Color handleColor = Color::white();

    float value() const { return clampValue(value_); }
    /// Sets the value (clamped to the range, rounded when wholeNumbers); when it changes, calls
    /// onValueChanged and the listeners with the new value.
    void setValue(float v);
    /// Sets the value without calling anyone (scene data, restoring state). The value always reads
    /// clamped to the current range, so the order of the scene fields does not matter.
    void setValueWithoutNotify(const float& v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(const float& v);
    void setMaxValue(const float& v);
    /// The value as a fraction 0..1 of the range (0 when the range is empty).
    float normalizedValue() const;
    bool interactable() const { return interactable_; }
    void setInteractable(const bool& on) { interactable_ = on; }
    /// Adds a call made after onValueChanged on every change (engine and test code).
    void addListener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }

private:
    float clampValue(float v) const;
    float value_ = 0, min_ = 0, max_ = 1;
    bool interactable_ = true;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace gr
