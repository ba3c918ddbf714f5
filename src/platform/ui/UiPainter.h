#pragma once
// What the UI needs from a renderer. The render backends implement it (or are adapted to it).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Fonts.h"

namespace gr {

struct SpriteFrame;

/// A rectangle in window pixels, origin top-left, y down.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

/// Draws UI pieces in window pixels with straight-alpha blending, in call order (later on top).
/// Owned by the renderer; valid for one draw pass.
class UiPainter {
public:
    virtual ~UiPainter() = default;
    /// A solid rectangle.
    virtual void fillRect(const PixelRect& dst, Color color) = 0;
    /// The part `src` (frame pixels, origin top-left) of a sprite frame, stretched over `dst` and
    /// multiplied by `tint`; sprites are pixel art and always drawn with point filtering.
    virtual void drawFrame(const SpriteFrame& frame, const PixelRect& src, const PixelRect& dst, Color tint) = 0;
    /// A text image (white glyphs) over `dst`, multiplied by `tint`, sampled with `filter`.
    virtual void drawText(const TextImage& image, const PixelRect& dst, Color tint, TextureFilter filter) = 0;
};

}  // namespace gr
