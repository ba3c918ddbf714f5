#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/AnimationTarget.h"

namespace gr {

/// A coloured box, optionally showing a sprite frame stretched over the element's box (a sheet with
/// nine-slice borders keeps its corners unstretched). Catches presses unless "raycastTarget" is false.
/// Scene fields: "color", "sprite" (sheet name), "frame" (frame name; default the first frame),
/// "raycastTarget", "sliceScale". Owned by its SceneObject; shown while active and enabled.
/// An Animator on the same object drives its frame and colour (screen transitions, coin icons).
class Image : public Component, public AnimationTarget {
public:
    bool raycastTarget = true;
    /// Reference pixels per sprite pixel for nine-slice borders (scene field "sliceScale").
    float sliceScale = 6.0f;

    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    /// Shows `frame` of sheet `sheet` (empty sheet: a plain colour box). Unknown names draw the
    /// colour only and are reported once when drawn.
    void setSprite(const std::string& sheet, const std::string& frame = "");
    const std::string& sprite() const { return sprite_; }
    const std::string& frame() const { return frame_; }

    // Scene-data setters (the loader reads "sprite" and "frame" separately).
    void setSpriteName(const std::string& s) {
        sprite_ = s;
        pictureChanged();
    }
    void setFrameName(const std::string& f) {
        frame_ = f;
        pictureChanged();
    }
    std::string spriteName() const { return sprite_; }
    std::string frameName() const { return frame_; }

    // AnimationTarget: what an Animator on this object changes.
    std::string animationSheet() const override { return sprite_; }
    void showAnimationFrame(const std::string& sheet, const std::string& frame) override {
        sprite_ = sheet;
        frame_ = frame;
        pictureChanged();
    }
    Color animationColor() const override { return color_; }
    void setAnimationColor(Color c) override { color_ = c; }

private:
    Color color_ = Color::white();
    std::string sprite_;
    std::string frame_;
};

}  // namespace gr
