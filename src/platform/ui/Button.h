#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/OpBinding.h"

namespace gr {

/// The calls a button makes when clicked, in order. Scene data: one binding object or an array.
struct ClickCalls {
    std::vector<OpBinding> calls;
};

template <>
struct FieldCodec<ClickCalls> {
    static bool read(const nlohmann::json& j, ClickCalls& v, LoadContext& ctx, std::string& e);
    static void copy(ClickCalls& d, const ClickCalls& s, CopyContext& c) {
        FieldCodec<std::vector<OpBinding>>::copy(d.calls, s.calls, c);
    }
};

/// A control that clicks when the primary pointer is pressed on it and released over it again.
/// Pressed look: while held over it, the element's Image shows its sheet's "pressed" frame if there
/// is one, else draws darker; not interactable (itself or through a CanvasGroup) it draws gray and
/// half transparent. A disabled Button component neither
/// clicks nor changes the look, and presses on it go to the controls above it in the hierarchy.
/// Scene fields: "onClick" (a binding or an array), "interactable". Owned by its SceneObject.
class Button : public Component {
public:
    ClickCalls onClick;

    bool interactable() const { return interactable_; }
    void setInteractable(const bool& on) { interactable_ = on; }
    /// Adds a call made after the scene-data bindings on every click (engine and test code).
    void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    /// Makes the button's calls now, as a click does (no checks of state). UiSystem and tests call it.
    void click();
    /// True while the primary pointer that went down on this button is held over it.
    bool held() const { return held_; }

    /// UiSystem only.
    void setHeld(bool h) { held_ = h; }
    void onDisabled() override { held_ = false; }

private:
    bool interactable_ = true;
    bool held_ = false;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace gr
