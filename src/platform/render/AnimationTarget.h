#pragma once
// What an Animator drives: a component that shows one frame of a sprite sheet in a colour.
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace gr {

/// Implemented by components an Animator can drive (SpriteRenderer; a UI image may too). The
/// Animator uses the first component of its object that implements it.
class AnimationTarget {
public:
    virtual ~AnimationTarget() = default;
    /// The sheet shown now (empty when none).
    virtual std::string animationSheet() const = 0;
    /// Shows `frame` of `sheet`; both names are known to exist.
    virtual void showAnimationFrame(const std::string& sheet, const std::string& frame) = 0;
    virtual Color animationColor() const = 0;
    /// Setting the colour animationColor() gives back (bit for bit) changes nothing: an animator
    /// whose tint stands still skips it.
    virtual void setAnimationColor(Color c) = 0;

    /// Moves on whenever the sheet or frame shown is set, by an animator or anything else: while it
    /// stands still, the frame an animator handed over last is still the one shown.
    uint32_t pictureVersion() const { return pictureVersion_; }

protected:
    /// Every setter of the sheet or frame calls this.
    void pictureChanged() { ++pictureVersion_; }

private:
    uint32_t pictureVersion_ = 0;
};

}  // namespace gr
