#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteDraw.h"
#include "platform/render/WorldView.h"

namespace gr {

GR_REGISTER(SpriteRenderer) { SpriteRenderer::describe(t); }

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sheet_);
    t.field("frame", &SpriteRenderer::frame_);
    t.field("color", &SpriteRenderer::color_);
    t.field("flipX", &SpriteRenderer::flipX_);
    t.field("flipY", &SpriteRenderer::flipY_);
    t.property<int>("sortingOrder", &SpriteRenderer::setSortingOrder, &SpriteRenderer::sortingOrder);
    t.field("tiled", &SpriteRenderer::tiled_);
    t.field("size", &SpriteRenderer::size_);
    t.check(&SpriteRenderer::checkFields);
}

bool SpriteRenderer::checkFields(FieldProblem& p) const {
    auto fail = [&](const char* field, std::string problem) {
        p = {field, std::move(problem)};
        return false;
    };
    if (sheet_.empty()) return frame_.empty() || fail("frame", "\"" + frame_ + "\" needs a \"sprite\" sheet");
    const SpriteSheet* sheet = spriteLibrary().find(sheet_);
    if (!sheet) return fail("sprite", spriteLibrary().missing(sheet_));
    if (!frame_.empty() && !sheet->frame(frame_)) return fail("frame", "sheet '" + sheet_ + "' has no frame '" + frame_ + "'");
    if (tiled_ && (size_.x <= 0 || size_.y <= 0)) return fail("size", "a tiled sprite needs a positive size");
    return true;
}

void SpriteRenderer::setSprite(const std::string& sheet, const std::string& frame) {
    sheet_ = sheet;
    frame_ = frame;
    reported_ = false;
}

void SpriteRenderer::showAnimationFrame(const std::string& sheet, const std::string& frame) {
    if (sheet_ != sheet) sheet_ = sheet;
    if (frame_ != frame) frame_ = frame;
}

const SpriteSheet* SpriteRenderer::currentSheet() const {
    if (sheet_.empty()) return nullptr;
    return spriteLibrary().find(sheet_);
}

const SpriteFrame* SpriteRenderer::currentFrame() const {
    const SpriteSheet* sheet = currentSheet();
    if (!sheet || sheet->frames.empty()) return nullptr;
    if (frame_.empty()) return &sheet->frames.front();
    return sheet->frame(frame_);
}

void SpriteRenderer::draw(RenderBackend& backend, const WorldView& view) const {
    if (sheet_.empty()) return;
    const SpriteSheet* sheet = currentSheet();
    const SpriteFrame* frame = currentFrame();
    if (!sheet || !frame) {
        if (!reported_) {
            reported_ = true;
            Engine::current().trace().error("SpriteRenderer on '" + object().name + "': no frame '" + frame_ +
                                            "' in sprite sheet '" + sheet_ + "'");
        }
        return;
    }
    TextureId tex = backend.frameTexture(*frame);
    if (!tex) return;

    Placement2D p = placementOf(transform());
    bool fx = flipX_ != p.mirrorX;
    bool fy = flipY_ != p.mirrorY;
    float ppu = sheet->ppu > 0 ? sheet->ppu : 16.0f;
    float unitW = frame->w / ppu, unitH = frame->h / ppu;  // one frame in world units, unscaled
    float areaW = (tiled_ ? size_.x : unitW) * p.scaleX;
    float areaH = (tiled_ ? size_.y : unitH) * p.scaleY;
    float k = view.pixelsPerUnit;
    float wPx = areaW * k, hPx = areaH * k;
    if (wPx <= 0 || hPx <= 0) return;
    // A mirrored picture is mirrored about its pivot, so the pivot moves to the other side.
    float pivX = fx ? 1 - sheet->pivotX : sheet->pivotX;
    float pivY = fy ? 1 - sheet->pivotY : sheet->pivotY;
    Vec2 at = view.toPixels(p.position);
    float left = at.x - pivX * wPx, top = at.y - (1 - pivY) * hPx;

    // Skip what cannot reach the playfield (the radius covers any turn about the pivot).
    float reach = std::sqrt(wPx * wPx + hPx * hPx);
    const RectF& vp = view.viewport;
    if (at.x + reach < vp.x || at.x - reach > vp.x + vp.w || at.y + reach < vp.y || at.y - reach > vp.y + vp.h) return;

    QuadDraw q;
    q.texture = tex;
    q.tint = color_;
    q.flipX = fx;
    q.flipY = fy;
    q.rotation = -p.angle;  // counter-clockwise in the world is clockwise on a y-down screen
    if (!tiled_) {
        if (q.rotation == 0) {
            // Whole-pixel edges keep pixel art crisp and neighbours seamless.
            float x0 = std::round(left), y0 = std::round(top);
            q.dst = {x0, y0, std::round(left + wPx) - x0, std::round(top + hPx) - y0};
        } else {
            q.dst = {left, top, wPx, hPx};
            q.hasCenter = true;
            q.center = {pivX * wPx, (1 - pivY) * hPx};
        }
        backend.drawQuad(q);
        return;
    }
    // Tiled: whole frames from the pivot's corner outwards, the last ones cut to fit. Turns are not
    // applied to tiled sprites (they fill axis-aligned areas such as zones and backdrops).
    q.rotation = 0;
    float tileW = unitW * p.scaleX * k, tileH = unitH * p.scaleY * k;
    int cols = static_cast<int>(std::ceil(wPx / tileW - 1e-4f));
    int rows = static_cast<int>(std::ceil(hPx / tileH - 1e-4f));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            float cw = std::min(tileW, wPx - c * tileW), ch = std::min(tileH, hPx - r * tileH);
            int srcW = std::max(1, static_cast<int>(std::lround(frame->w * cw / tileW)));
            int srcH = std::max(1, static_cast<int>(std::lround(frame->h * ch / tileH)));
            // Tiles start at the bottom-left of the area (top-right when mirrored) and are cut at the far end.
            float x = fx ? left + wPx - c * tileW - cw : left + c * tileW;
            float y = fy ? top + r * tileH : top + hPx - r * tileH - ch;
            // A cut tile keeps the part next to the previous tile: in the picture's own pixels that
            // is its left and bottom part, mirrored or not.
            int sx = 0, sy = frame->h - srcH;
            q.src = {sx, sy, srcW, srcH};
            float x0 = std::round(x), y0 = std::round(y);
            q.dst = {x0, y0, std::round(x + cw) - x0, std::round(y + ch) - y0};
            backend.drawQuad(q);
        }
    }
}

}  // namespace gr
