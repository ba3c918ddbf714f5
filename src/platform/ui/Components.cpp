// Scene-data registration of the UI components and their small bodies.
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/TypeBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace gr {

namespace {

// Gives the position of the string in `names`, which the codecs below cast to their enum, so the
// names must stand in the order of the enumerators' values 0, 1, 2. The match is exact: "Left" is
// refused. On failure `out` keeps its value and `e` quotes the string found, or names the JSON
// type if it was no string.
bool readAlign(const nlohmann::json& j, const char* const names[3], int& out, std::string& e) {
    if (j.is_string()) {
        for (int i = 0; i < 3; ++i)
            if (j.get<std::string>() == names[i]) { out = i; return true; }
    }
    e = std::string("expected \"") + names[0] + "\", \"" + names[1] + "\" or \"" + names[2] + "\", got " +
        (j.is_string() ? "\"" + j.get<std::string>() + "\"" : std::string(jsonTypeName(j)));
    return false;
}

}  // namespace

// A specialisation has to be declared before its first use, so the codecs stand ahead of the
// registrations.
template <>
struct FieldCodec<TextAlign> {
    static bool read(const nlohmann::json& j, TextAlign& v, LoadContext&, std::string& e) {
        static const char* const names[3] = {"left", "center", "right"};
        int i = 0;
        if (!readAlign(j, names, i, e)) return false;
        v = static_cast<TextAlign>(i);
        return true;
    }
    static void copy(TextAlign& d, const TextAlign& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<TextVAlign> {
    static bool read(const nlohmann::json& j, TextVAlign& v, LoadContext&, std::string& e) {
        // The middle value is spelled "middle" here and "center" in the horizontal codec; neither
        // accepts the other's word.
        static const char* const names[3] = {"top", "middle", "bottom"};
        int i = 0;
        if (!readAlign(j, names, i, e)) return false;
        v = static_cast<TextVAlign>(i);
        return true;
    }
    static void copy(TextVAlign& d, const TextVAlign& s, CopyContext&) { d = s; }
};

bool FieldCodec<ClickCalls>::read(const nlohmann::json& j, ClickCalls& v, LoadContext& ctx, std::string& e) {
    if (j.is_array()) return FieldCodec<std::vector<OpBinding>>::read(j, v.calls, ctx, e);
    // Clearing first makes the data replace earlier calls instead of adding to them; null
    // therefore means a button without scene calls.
    v.calls.clear();
    if (j.is_null()) return true;
    // Sized before reading: the binding's target is resolved later through a pointer into it.
    v.calls.resize(1);
    if (!readBinding(j, v.calls[0], ctx, e)) {
        // A binding that failed to read is not kept, so click() cannot meet a half-filled one.
        v.calls.clear();
        return false;
    }
    return true;
}

GR_REGISTER(UiRect) {
    t.field("anchorMin", &UiRect::anchorMin);
    t.field("anchorMax", &UiRect::anchorMax);
    t.property("anchor", &UiRect::setAnchorValue, &UiRect::anchorValue);
    t.field("pivot", &UiRect::pivot);
    t.field("size", &UiRect::size);
}

GR_REGISTER(Canvas) {
    t.field("sortingOrder", &Canvas::sortingOrder);
}

GR_REGISTER(CanvasGroup) {
    t.property("interactable", &CanvasGroup::setInteractable, &CanvasGroup::interactable);
    t.property("blocksRaycasts", &CanvasGroup::setBlocksRaycasts, &CanvasGroup::blocksRaycasts);
    // Going through the setter means scene data is clamped like any other caller's value: an alpha
    // of 3 is stored as 1.
    t.property("alpha", &CanvasGroup::setAlpha, &CanvasGroup::alpha);
}

GR_REGISTER(Image) {
    t.property("color", &Image::setColor, &Image::color);
    t.property("sprite", &Image::setSpriteName, &Image::spriteName);
    t.property("frame", &Image::setFrameName, &Image::frameName);
    t.field("raycastTarget", &Image::raycastTarget);
    t.field("sliceScale", &Image::sliceScale);
}

GR_REGISTER(Text) {
    t.property("text", &Text::setTextValue, &Text::textValue);
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
    t.field("align", &Text::align);
    t.field("verticalAlign", &Text::verticalAlign);
    t.field("font", &Text::font);
    t.field("raycastTarget", &Text::raycastTarget);
}

GR_REGISTER(Button) {
    t.field("onClick", &Button::onClick);
    t.property("interactable", &Button::setInteractable, &Button::interactable);
}

GR_REGISTER(Slider) {
    t.property("minValue", &Slider::setMinValue, &Slider::minValue);
    t.property("maxValue", &Slider::setMaxValue, &Slider::maxValue);
    // Registered with the silent setter, so reading a scene does not run onValueChanged.
    t.property("value", &Slider::setValueWithoutNotify, &Slider::value);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.property("interactable", &Slider::setInteractable, &Slider::interactable);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.field("backgroundColor", &Slider::backgroundColor);
    t.field("fillColor", &Slider::fillColor);
    t.field("handleColor", &Slider::handleColor);
}

GR_REGISTER(HoldButton) {
    t.field("axis", &HoldButton::axis);
    t.field("value", &HoldButton::value);
}

// --- Canvas ---

void Canvas::onEnabled() { engine().system<UiSystem>().addCanvas(this); }
// Leaving uses findSystem(), which may give null, so that disabling a canvas does not bring a
// UiSystem into being just to be removed from it.
void Canvas::onDisabled() {
    if (auto* ui = engine().findSystem<UiSystem>()) ui->removeCanvas(this);
}

// --- CanvasGroup ---

void CanvasGroup::setAlpha(const float& a) { alpha_ = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f); }

// Walks from the object up through its parents. One enabled group that is off turns the flag off
// for good, while alphas multiply: 0.5 on a panel and 0.5 on its parent give 0.25.
GroupState groupStateOf(const SceneObject& obj) {
    GroupState s;
    for (const SceneObject* o = &obj; o; o = o->parent()) {
        for (auto* g : o->getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            s.interactable = s.interactable && g->interactable();
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
            s.alpha *= g->alpha();
        }
        // Tested after the object's groups were counted, so a group on the canvas object itself
        // still applies, while those above the canvas do not.
        if (o->getComponent<Canvas>()) break;
    }
    return s;
}

// --- Image ---

void Image::setSprite(const std::string& sheet, const std::string& frame) {
    // Both names are in place before pictureChanged() runs, so it cannot see the new sheet with
    // the old frame.
    sprite_ = sheet;
    frame_ = frame;
    pictureChanged();
}

// --- Button ---

void Button::click() {
    // Copies: a call may destroy this button (a panel closing itself) or change its calls.
    auto calls = onClick.calls;
    auto listeners = listeners_;
    // Scene bindings run before listeners. An empty binding is skipped silently; one whose target
    // is gone is logged and the remaining calls still run.
    for (const auto& c : calls)
        if (c && !c.invoke()) engine().trace().error("button '" + object().name + "': the target of " +
                                                     c.type->name + "." + c.op->name + " is gone");
    for (auto& f : listeners) f();
}

// --- Slider ---

float Slider::clampValue(float v) const {
    // NaN has to go first, as std::clamp would let it through. The limits are then sorted because
    // std::clamp needs lo <= hi, and a slider may run backwards, from 10 to 0. With that range and
    // wholeNumbers on, 12.4 becomes 10 and 2.4 becomes 2.
    if (std::isnan(v)) v = min_;
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// Stores the number without clamping, so a value of 50 read while the range is still 0 to 1 is not
// cut to 1 before the real maximum arrives.
void Slider::setValueWithoutNotify(const float& v) { value_ = std::isnan(v) ? 0.0f : v; }

void Slider::setValue(float v) {
    float nv = clampValue(v);
    // An unchanged value calls nobody, which also ends the loop when a handler sets the same value
    // again.
    if (nv == value()) return;
    // Stored before the handlers run, so they read the new value; they are called from copies
    // because a handler may change the slider's own.
    value_ = nv;
    auto binding = onValueChanged;
    auto listeners = listeners_;
    if (binding && !binding.invokeWith(OpArg(nv)))
        engine().trace().error("slider '" + object().name + "': the target of its value handler is gone");
    for (auto& f : listeners) f(nv);
}

// Infinite or NaN limits fall back to 0 here and to 1 for the maximum, which keeps the span
// arithmetic meaningful.
void Slider::setMinValue(const float& v) { min_ = std::isfinite(v) ? v : 0.0f; }

void Slider::setMaxValue(const float& v) { max_ = std::isfinite(v) ? v : 1.0f; }

// Also works for a reversed range, since both differences change sign: from 10 to 0, a value of
// 7.5 gives -2.5 / -10 = 0.25. An empty range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const {
    float span = max_ - min_;
    if (span == 0) return 0;
    return std::clamp((value() - min_) / span, 0.0f, 1.0f);
}

// --- HoldButton ---

std::string HoldButton::sourceName() const {
    // Both parts of the id go in, so buttons that differ only in generation stay separate sources;
    // index 12 with generation 3 gives "hold:12:3".
    return "hold:" + std::to_string(id().index) + ":" + std::to_string(id().generation);
}

void HoldButton::setHeld(bool h) {
    held_ = h;
    // The flag is updated even without an engine; only the input feed is skipped then.
    if (!Engine::exists()) return;
    // Only a held button feeds the axis; a released one leaves it, so that the buttons of every
    // scene ever loaded do not pile up as sources of zero.
    if (h) engine().input().setAxisSource(axis, sourceName(), value);
    else engine().input().removeAxisSource(axis, sourceName());
}

}  // namespace gr
