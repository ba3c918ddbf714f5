#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Fonts.h"

namespace gr {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

/// A line (or lines, split at '\n') of text in the element's box. Owned by its SceneObject; drawn
/// while active and enabled; game thread only.
/// Scene fields: "text", "fontSize" (reference pixels), "color", "align" ("left" | "center" |
/// "right"), "verticalAlign" ("top" | "middle" | "bottom"), "font" (a font name, default
/// "DejaVuSans-Bold"; see Fonts.h), "raycastTarget" (default false: texts let presses through).
class Text : public Component {
public:
    float fontSize = 48;
    Color color = Color::white();
    TextAlign align = TextAlign::Center;
    TextVAlign verticalAlign = TextVAlign::Middle;
    std::string font = kDefaultFont;
    bool raycastTarget = false;

    const std::string& text() const { return text_; }
    void setText(std::string s) { text_ = std::move(s); }

    // Scene-data accessors.
    void setTextValue(const std::string& s) { text_ = s; }
    std::string textValue() const { return text_; }

private:
    std::string text_;
};

}  // namespace gr
