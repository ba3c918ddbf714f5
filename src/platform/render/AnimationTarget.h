#pragma once
// What an Animator drives: a component that shows one frame of a sprite sheet in a colour.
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
    virtual void setAnimationColor(Color c) = 0;
};

}  // namespace gr
