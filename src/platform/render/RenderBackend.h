#pragma once
// What everything that draws (the world renderer, the UI) draws through. Two implementations: the
// window's SDL2 renderer and a headless one that draws into memory for screenshots and tests.
// Coordinates are target pixels, origin top-left, y down. Blending is straight alpha.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace gr {

struct PngImage;
struct SpriteFrame;

/// A texture of one backend; 0 is "no texture". Only meaningful to the backend that made it.
using TextureId = uint32_t;

/// A rectangle in pixels with float corners (destinations may fall between pixels).
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
};

/// A rectangle in whole pixels (texture source areas, clip areas).
struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const RectI&) const = default;
};

/// The overlap of two rectangles (empty when they do not meet).
RectI intersect(const RectI& a, const RectI& b);

/// How a texture is sampled when scaled. Pixel art is always Nearest; smooth text may use Linear.
enum class TextureSampling { Nearest, Linear };

/// One textured quad.
struct QuadDraw {
    TextureId texture = 0;
    RectI src;                      ///< texture pixels, origin top-left; empty = the whole texture
    RectF dst;                      ///< target pixels
    Color tint = Color::white();    ///< multiplies the texture's colour and alpha
    bool flipX = false;             ///< mirror the picture left-right inside dst
    bool flipY = false;             ///< mirror the picture top-bottom inside dst
    float rotation = 0;             ///< degrees, clockwise on screen, about `center`
    bool hasCenter = false;         ///< false: rotate about the middle of dst
    Vec2 center;                    ///< rotation centre relative to dst's top-left corner, pixels
};

/// A drawing target. Owned by whoever made it (the window, a screenshot, a test); every call comes
/// from the game thread. A frame is beginFrame, any number of draws, then present.
class RenderBackend {
public:
    RenderBackend();
    virtual ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    /// Size of the target in pixels (for a window: its drawable size, which high-DPI makes larger
    /// than its size in screen points).
    virtual int width() const = 0;
    virtual int height() const = 0;

    /// A new texture from `w` x `h` pixels, rows from the top, each 0xRRGGBBAA. 0 on failure.
    virtual TextureId createTexture(int w, int h, const uint32_t* rgba,
                                    TextureSampling sampling = TextureSampling::Nearest) = 0;
    /// Replaces the pixels of a texture of the same size. False when `id` is unknown.
    virtual bool updateTexture(TextureId id, const uint32_t* rgba) = 0;
    virtual void setSampling(TextureId id, TextureSampling sampling) = 0;
    virtual void destroyTexture(TextureId id) = 0;

    /// Starts a frame: clears the whole target to `clear` and removes any clip.
    void beginFrame(Color clear);
    virtual void drawQuad(const QuadDraw& quad) = 0;
    virtual void fillRect(const RectF& dst, Color color) = 0;
    /// Limits drawing to the intersection of `area` with the current clip, until the matching popClip.
    void pushClip(const RectI& area);
    void popClip();
    /// Shows the frame (window) or finishes it (memory).
    virtual void present() = 0;
    /// The target's current pixels, rows from the top, each 0xRRGGBBAA. False if it cannot be read.
    virtual bool readPixels(PngImage& out) = 0;

    // --- cached textures (the world renderer and the UI share them) ---
    /// The texture of one sprite frame, made on first use. Sprite libraries must outlive the backend
    /// (or call forgetTextures when one is replaced).
    TextureId frameTexture(const SpriteFrame& frame);
    /// The texture of a frame's high-contrast outline (SpriteOutline.h), made on first use and kept
    /// as long as the frame's own texture.
    TextureId outlineTexture(const SpriteFrame& frame);
    /// A texture for pixels the caller identifies by `key` (e.g. a rendered text's id), made on first
    /// use. Keyed textures not asked for during 300 frames are freed.
    TextureId keyedTexture(uint64_t key, int w, int h, const uint32_t* rgba, TextureSampling sampling);
    /// Frees every cached texture.
    void forgetTextures();
    /// Frames begun so far.
    uint64_t frameCount() const { return frames_; }

protected:
    /// Clear the target (no clip applies).
    virtual void clear(Color color) = 0;
    /// Apply a clip, or none when `area` is null.
    virtual void applyClip(const RectI* area) = 0;

private:
    struct FrameKey {
        const SpriteFrame* frame;
        const uint32_t* pixels;
        bool operator==(const FrameKey&) const = default;
    };
    struct FrameKeyHash {
        size_t operator()(const FrameKey& k) const;
    };
    struct Keyed {
        TextureId id;
        uint64_t lastUsed;
    };
    TextureId cachedFrameTexture(const SpriteFrame& frame, bool outline);

    std::unordered_map<FrameKey, TextureId, FrameKeyHash> frameTextures_;
    std::unordered_map<FrameKey, TextureId, FrameKeyHash> outlineTextures_;
    std::unordered_map<uint64_t, Keyed> keyedTextures_;
    std::vector<RectI> clips_;
    uint64_t frames_ = 0;
};

/// A backend that draws into memory (SDL's software renderer on a surface); no window or video
/// device needed. Null with `error` set if it cannot be made.
std::unique_ptr<RenderBackend> createHeadlessBackend(int width, int height, std::string& error);

}  // namespace gr
