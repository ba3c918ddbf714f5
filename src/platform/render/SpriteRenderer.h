#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/render/AnimationTarget.h"
#include "platform/render/Renderer2D.h"

namespace gr {

struct SpriteFrame;
struct SpriteSheet;
template <class T> class TypeBuilder;
struct FieldProblem;

/// A frame of a sprite sheet drawn at its object's position, rotation (z) and scale, with the
/// sheet's pivot and pixels per unit. Shown while active and enabled (setEnabled(false) hides it).
/// Scene fields: "sprite" (sheet name), "frame" (frame name; default the sheet's first frame),
/// "color" (multiplies the picture), "flipX", "flipY" (mirror about the pivot), "sortingOrder",
/// "tiled" (repeat the frame over "size" world units instead of drawing it once), "size".
/// Owned by its SceneObject; game thread only.
class SpriteRenderer : public Renderer2D, public AnimationTarget {
public:
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void setFlipX(const bool& f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void setFlipY(const bool& f) { flipY_ = f; }
    bool tiled() const { return tiled_; }
    void setTiled(bool t) { tiled_ = t; }
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }

    /// Shows `frame` of sheet `sheet` (empty frame: the first). Unknown names are reported once
    /// (trace error) and draw nothing.
    void setSprite(const std::string& sheet, const std::string& frame = "");
    const std::string& sprite() const { return sheet_; }
    const std::string& frame() const { return frame_; }
    /// The sheet and frame drawn now, or null.
    const SpriteSheet* currentSheet() const;
    const SpriteFrame* currentFrame() const;

    void draw(RenderBackend& backend, const WorldView& view) const override;
    /// The high-contrast outline of the frame drawn now, one quad just larger than the picture.
    /// Tiled sprites have none.
    void drawOutline(RenderBackend& backend, const WorldView& view) const override;

    std::string animationSheet() const override { return sheet_; }
    void showAnimationFrame(const std::string& sheet, const std::string& frame) override;
    Color animationColor() const override { return color_; }
    void setAnimationColor(Color c) override { color_ = c; }

    /// Registration only.
    static void describe(TypeBuilder<SpriteRenderer>& t);

private:
    // Where this frame lands on the target, as draw() and drawOutline() both need it.
    struct Layout {
        const SpriteFrame* frame = nullptr;
        float left = 0, top = 0, wPx = 0, hPx = 0;  ///< the whole area, target pixels
        float tileW = 0, tileH = 0;                 ///< one frame, target pixels
        float pivX = 0.5f, pivY = 0.5f;             ///< after mirroring
        float rotation = 0;                         ///< degrees, clockwise on screen
        bool flipX = false, flipY = false;
    };
    /// False when there is nothing to draw or it cannot reach the playfield.
    bool layout(const WorldView& view, Layout& out) const;
    /// One quad of `tex` over the layout's area, grown by `grow` art pixels on every side.
    void drawQuadAt(RenderBackend& backend, uint32_t tex, const Layout& l, float grow, Color tint) const;

    // Scene-data setters and getters of "sprite" and "frame".
    void setSheetName(const std::string& sheet);
    void setFrameName(const std::string& frame);
    std::string sheetName() const { return sheet_; }
    std::string frameName() const { return frame_; }

    /// The load's check that the sheet and frame exist and a tiled sprite has a size.
    bool checkFields(FieldProblem& p) const;

    std::string sheet_;
    std::string frame_;
    Color color_ = Color::white();
    bool flipX_ = false, flipY_ = false, tiled_ = false;
    Vec2 size_{1, 1};
    mutable bool reported_ = false;
};

}  // namespace gr
