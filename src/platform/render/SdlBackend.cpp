/*
 * Carries out the drawing interface with an SDL_Renderer and also creates the headless backend,
 * which is a SoftwareBackend rather than an SDL one. Textures are held in a map from id to SDL
 * texture and size; calls with an unknown id do nothing or report false. Between calls the
 * renderer's blend mode stays at BLEND, which fillRect relies on, while colours and tints are set
 * anew for each draw.
 */
#include "platform/render/SdlBackend.h"

#include "platform/sdl/Sdl.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Png.h"
#include "platform/render/SoftwareBackend.h"

namespace gr {

namespace {

// Out-of-range channels are clamped before scaling; 0.5 gives 127.5, which rounds to 128.
Uint8 toByte(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); }

// Our pixels are 0xRRGGBBAA words; SDL's RGBA8888 is the same packed layout.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGBA8888;

}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {
    // SDL starts a renderer without blending, which would make translucent fills overwrite what
    // lies below.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlBackend::~SdlBackend() {
    // Textures go before their renderer, because destroying the renderer frees its textures and
    // would leave these pointers dangling. The surface goes last, as the renderer draws into it.
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.tex);
    textures_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int SdlBackend::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlBackend::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

TextureId SdlBackend::createTexture(int w, int h, const uint32_t* rgba, TextureSampling sampling) {
    if (w <= 0 || h <= 0 || !rgba) return 0;
    SDL_Texture* t = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return 0;
    // The pitch is in bytes, four per pixel: a row of 64 pixels takes 256.
    SDL_UpdateTexture(t, nullptr, rgba, w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, sampling == TextureSampling::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Counting starts at 1, which keeps 0 free to mean "no texture".
    TextureId id = nextId_++;
    textures_.emplace(id, Tex{t, w, h});
    return id;
}

bool SdlBackend::updateTexture(TextureId id, const uint32_t* rgba) {
    auto it = textures_.find(id);
    if (it == textures_.end() || !rgba) return false;
    // The caller must supply as many pixels as the texture was created with; only the pointer is
    // checked. SDL returns 0 on success.
    return SDL_UpdateTexture(it->second.tex, nullptr, rgba, it->second.w * 4) == 0;
}

void SdlBackend::setSampling(TextureId id, TextureSampling sampling) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    SDL_SetTextureScaleMode(it->second.tex,
                            sampling == TextureSampling::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void SdlBackend::destroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second.tex);
    textures_.erase(it);
}

void SdlBackend::clear(Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
    SDL_RenderClear(renderer_);
    // Blending must come back on here, since fillRect does not set it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlBackend::applyClip(const RectI* area) {
    if (!area) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // SDL reads an empty clip rect as "no clip"; a clip of nothing must hide everything instead.
    SDL_Rect r{area->x, area->y, std::max(area->w, 0), std::max(area->h, 0)};
    // This one pixel lies wholly outside the target, so every draw is cut away.
    if (r.w == 0 || r.h == 0) r = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlBackend::drawQuad(const QuadDraw& q) {
    auto it = textures_.find(q.texture);
    if (it == textures_.end() || q.dst.w <= 0 || q.dst.h <= 0 || q.tint.a <= 0) return;
    const Tex& t = it->second;
    SDL_Rect src = q.src.empty() ? SDL_Rect{0, 0, t.w, t.h} : SDL_Rect{q.src.x, q.src.y, q.src.w, q.src.h};
    SDL_FRect dst{q.dst.x, q.dst.y, q.dst.w, q.dst.h};
    // Both mods are stored in the texture and would carry over from its previous draw, so they are
    // set even for a plain white tint.
    SDL_SetTextureColorMod(t.tex, toByte(q.tint.r), toByte(q.tint.g), toByte(q.tint.b));
    SDL_SetTextureAlphaMod(t.tex, toByte(q.tint.a));
    int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
    if (q.rotation == 0 && flip == 0) {
        SDL_RenderCopyF(renderer_, t.tex, &src, &dst);
        return;
    }
    SDL_FPoint center{q.center.x, q.center.y};
    // A null centre makes SDL turn the quad about the middle of dst; a given one is relative to
    // dst's top-left corner, as in QuadDraw.
    SDL_RenderCopyExF(renderer_, t.tex, &src, &dst, q.rotation, q.hasCenter ? &center : nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlBackend::fillRect(const RectF& dst, Color c) {
    if (dst.w <= 0 || dst.h <= 0 || c.a <= 0) return;
    SDL_SetRenderDrawColor(renderer_, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
    SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlBackend::present() {
    // With a surface there is no window to show; flushing carries out SDL's queued draws so that
    // they reach the surface.
    if (!surface_) SDL_RenderPresent(renderer_);
    else SDL_RenderFlush(renderer_);
}

bool SdlBackend::readPixels(PngImage& out) {
    int w = width(), h = height();
    if (w <= 0 || h <= 0) return false;
    out.w = w;
    out.h = h;
    // Sized before the read because SDL writes straight into it; if the read fails, the caller's
    // image has already been replaced.
    out.rgba.assign(static_cast<size_t>(w) * h, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, kPixelFormat, out.rgba.data(), w * 4) != 0) return false;
    return true;
}

std::unique_ptr<RenderBackend> createHeadlessBackend(int width, int height, std::string& error) {
    // Checked here because SoftwareBackend raises sizes below 1 to 1 and would hide the mistake.
    if (width <= 0 || height <= 0) {
        error = "headless target size must be positive, got " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    // Our own rasterizer: SDL's software renderer takes a slow path for every scaled or tinted copy,
    // which is nearly every sprite.
    return std::make_unique<SoftwareBackend>(width, height);
}

}  // namespace gr
