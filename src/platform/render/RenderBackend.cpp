/*
 * Keeps what the concrete backends share: the frame counter, the stack of nested clips and three
 * texture caches. beginFrame advances the counter, which dates the use of keyed textures and
 * decides when stale ones go. Clip changes and texture creation end in the virtual calls, so a
 * backend only ever sees the final clip rectangle and plain pixels.
 */
#include "platform/render/RenderBackend.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "platform/render/SpriteOutline.h"
#include "platform/render/SpriteSheet.h"

namespace gr {

namespace {
constexpr uint64_t kKeyedTextureLifetime = 300;  // frames; about five seconds at 60 per second
}

// {0, 0, 10, 10} and {6, 4, 10, 10} give {6, 4, 4, 6}. Rectangles that merely touch count as not
// meeting.
RectI intersect(const RectI& a, const RectI& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

RenderBackend::RenderBackend() = default;

// Textures belong to the concrete backend, which is already gone here; it frees them itself.
RenderBackend::~RenderBackend() = default;

size_t RenderBackend::FrameKeyHash::operator()(const FrameKey& k) const {
    return std::hash<const void*>()(k.frame) * 31u ^ std::hash<const void*>()(k.pixels);
}

void RenderBackend::beginFrame(Color color) {
    ++frames_;
    clips_.clear();
    applyClip(nullptr);
    clear(color);
    // Drop keyed textures nobody asked for lately (rendered texts come and go).
    if (frames_ % 60 == 0) {
        // The sweep runs on every 60th frame, so a texture outlives its limit a little: last used
        // in frame 100, it survives the sweep at 360 (260 frames) and goes at 420 (320).
        for (auto it = keyedTextures_.begin(); it != keyedTextures_.end();) {
            if (frames_ - it->second.lastUsed > kKeyedTextureLifetime) {
                destroyTexture(it->second.id);
                it = keyedTextures_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void RenderBackend::pushClip(const RectI& area) {
    RectI r = clips_.empty() ? area : intersect(clips_.back(), area);
    // A first clip is taken as given and may have a negative size, so it is flattened to zero
    // here.
    if (r.empty()) r = {r.x, r.y, 0, 0};
    clips_.push_back(r);
    applyClip(&clips_.back());
}

void RenderBackend::popClip() {
    assert(!clips_.empty() && "popClip without pushClip");
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip(clips_.empty() ? nullptr : &clips_.back());
}

TextureId RenderBackend::frameTexture(const SpriteFrame& frame) { return cachedFrameTexture(frame, false); }

TextureId RenderBackend::outlineTexture(const SpriteFrame& frame) { return cachedFrameTexture(frame, true); }

TextureId RenderBackend::cachedFrameTexture(const SpriteFrame& frame, bool outline) {
    // The pixel count must match the size, since createTexture gets only a pointer and reads w * h
    // pixels from it.
    if (frame.w <= 0 || frame.h <= 0 || frame.rgba.size() != static_cast<size_t>(frame.w) * frame.h) return 0;
    auto& cache = outline ? outlineTextures_ : frameTextures_;
    // Keyed by addresses, not contents: a frame whose pixel buffer moves gets a new texture, while
    // pixels edited in place keep the old one.
    FrameKey key{&frame, frame.rgba.data()};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    TextureId id = 0;
    if (outline) {
        std::vector<uint32_t> ring = outlinePixels(frame);
        id = createTexture(frame.w + 2 * kOutlineMargin, frame.h + 2 * kOutlineMargin, ring.data(), TextureSampling::Nearest);
    } else {
        id = createTexture(frame.w, frame.h, frame.rgba.data(), TextureSampling::Nearest);
    }
    // A failure is not stored, so the next call tries again.
    if (id) cache.emplace(key, id);
    return id;
}

TextureId RenderBackend::keyedTexture(uint64_t key, int w, int h, const uint32_t* rgba, TextureSampling sampling) {
    auto it = keyedTextures_.find(key);
    // On a hit the size and pixels passed in are ignored, so changed pixels need a new key.
    if (it != keyedTextures_.end()) {
        it->second.lastUsed = frames_;
        setSampling(it->second.id, sampling);
        return it->second.id;
    }
    if (w <= 0 || h <= 0 || !rgba) return 0;
    TextureId id = createTexture(w, h, rgba, sampling);
    if (id) keyedTextures_.emplace(key, Keyed{id, frames_});
    return id;
}

void RenderBackend::forgetTextures() {
    for (auto& [k, id] : frameTextures_) destroyTexture(id);
    for (auto& [k, id] : outlineTextures_) destroyTexture(id);
    for (auto& [k, t] : keyedTextures_) destroyTexture(t.id);
    frameTextures_.clear();
    outlineTextures_.clear();
    keyedTextures_.clear();
}

}  // namespace gr
