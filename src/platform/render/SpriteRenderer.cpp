#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteDraw.h"
#include "platform/render/SpriteOutline.h"
#include "platform/render/WorldView.h"

namespace gr {

GR_REGISTER(SpriteRenderer) { SpriteRenderer::describe(t); }

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    // Through setters, so that an animator sees the picture change.
    t.property("sprite", &SpriteRenderer::setSheetName, &SpriteRenderer::sheetName);
    t.property("frame", &SpriteRenderer::setFrameName, &SpriteRenderer::frameName);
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
    pictureChanged();
}

void SpriteRenderer::setSheetName(const std::string& sheet) {
    sheet_ = sheet;
    pictureChanged();
}

void SpriteRenderer::setFrameName(const std::string& frame) {
    frame_ = frame;
    pictureChanged();
}

void SpriteRenderer::showAnimationFrame(const std::string& sheet, const std::string& frame) {
    if (sheet_ != sheet) sheet_ = sheet;
    if (frame_ != frame) frame_ = frame;
    pictureChanged();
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

bool SpriteRenderer::layout(const WorldView& view, Layout& out) const {
    if (sheet_.empty()) return false;
    const SpriteSheet* sheet = currentSheet();
    const SpriteFrame* frame = currentFrame();
    if (!sheet || !frame) {
        if (!reported_) {
            reported_ = true;
            Engine::current().trace().error("SpriteRenderer on '" + object().name + "': no frame '" + frame_ +
                                            "' in sprite sheet '" + sheet_ + "'");
        }
        return false;
    }
    out.frame = frame;
    Placement2D p = placementOf(transform());
    out.flipX = flipX_ != p.mirrorX;
    out.flipY = flipY_ != p.mirrorY;
    float ppu = sheet->ppu > 0 ? sheet->ppu : 16.0f;
    float unitW = frame->w / ppu, unitH = frame->h / ppu;  // one frame in world units, unscaled
    float k = view.pixelsPerUnit;
    out.wPx = (tiled_ ? size_.x : unitW) * p.scaleX * k;
    out.hPx = (tiled_ ? size_.y : unitH) * p.scaleY * k;
    if (out.wPx <= 0 || out.hPx <= 0) return false;
    out.tileW = unitW * p.scaleX * k;
    out.tileH = unitH * p.scaleY * k;
    // A mirrored picture is mirrored about its pivot, so the pivot moves to the other side.
    out.pivX = out.flipX ? 1 - sheet->pivotX : sheet->pivotX;
    out.pivY = out.flipY ? 1 - sheet->pivotY : sheet->pivotY;
    Vec2 at = view.toPixels(p.position);
    out.left = at.x - out.pivX * out.wPx;
    out.top = at.y - (1 - out.pivY) * out.hPx;
    out.rotation = -p.angle;  // counter-clockwise in the world is clockwise on a y-down screen

    // Skip what cannot reach the playfield (the radius covers any turn about the pivot, and the
    // outline's few pixels around it).
    float reach = std::sqrt(out.wPx * out.wPx + out.hPx * out.hPx) * 1.5f;
    const RectF& vp = view.viewport;
    return !(at.x + reach < vp.x || at.x - reach > vp.x + vp.w || at.y + reach < vp.y || at.y - reach > vp.y + vp.h);
}

void SpriteRenderer::drawQuadAt(RenderBackend& backend, TextureId tex, const Layout& l, float grow, Color tint) const {
    // Art pixels to target pixels: the picture's pivot stays where it is.
    float gx = grow * l.tileW / l.frame->w, gy = grow * l.tileH / l.frame->h;
    QuadDraw q;
    q.texture = tex;
    q.tint = tint;
    q.flipX = l.flipX;
    q.flipY = l.flipY;
    q.rotation = l.rotation;
    float left = l.left - gx, top = l.top - gy, w = l.wPx + 2 * gx, h = l.hPx + 2 * gy;
    if (q.rotation == 0) {
        // Whole-pixel edges keep pixel art crisp and neighbours seamless.
        float x0 = std::round(left), y0 = std::round(top);
        q.dst = {x0, y0, std::round(left + w) - x0, std::round(top + h) - y0};
    } else {
        q.dst = {left, top, w, h};
        q.hasCenter = true;
        q.center = {l.pivX * l.wPx + gx, (1 - l.pivY) * l.hPx + gy};
    }
    backend.drawQuad(q);
}

void SpriteRenderer::drawOutline(RenderBackend& backend, const WorldView& view) const {
    Layout l;
    // Tiled areas (zones, backdrops) are never hazards; a faded-out picture keeps no outline.
    if (tiled_ || color_.a <= 0 || !layout(view, l)) return;
    if (TextureId tex = backend.outlineTexture(*l.frame)) drawQuadAt(backend, tex, l, kOutlineMargin, Color{1, 1, 1, color_.a});
}

void SpriteRenderer::draw(RenderBackend& backend, const WorldView& view) const {
    Layout l;
    if (!layout(view, l)) return;
    const SpriteFrame* frame = l.frame;
    TextureId tex = backend.frameTexture(*frame);
    if (!tex) return;
    if (!tiled_) {
        drawQuadAt(backend, tex, l, 0, color_);
        return;
    }
    float wPx = l.wPx, hPx = l.hPx, left = l.left, top = l.top, tileW = l.tileW, tileH = l.tileH;
    bool fx = l.flipX, fy = l.flipY;
    QuadDraw q;
    q.texture = tex;
    q.tint = color_;
    q.flipX = fx;
    q.flipY = fy;
    // Tiled: whole frames from the pivot's corner outwards, the last ones cut to fit. Turns are not
    // applied to tiled sprites (they fill axis-aligned areas such as zones and backdrops).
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
