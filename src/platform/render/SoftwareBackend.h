#pragma once
// A RenderBackend that rasterizes into memory on the CPU: the headless target of screenshots,
// tests and the replay runner, and the window's drawing on machines without a GPU. Made for pixel
// art: nearest sampling with row and column tables, texels of pictures that are only transparent
// or opaque chosen without blending; linear sampling (smooth text) and turned quads take a general
// path.
#include <cstdint>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace gr {

/// Draws into a `width` x `height` image, its own or one lent by drawInto. Straight alpha:
/// colour = src * a + dst * (1 - a), alpha = a + dst alpha * (1 - a). A pixel is covered when its
/// centre lies inside the destination rectangle. Owned by whoever made it; game thread only.
class SoftwareBackend : public RenderBackend {
public:
    SoftwareBackend(int width, int height);
    ~SoftwareBackend() override;

    int width() const override { return width_; }
    int height() const override { return height_; }
    TextureId createTexture(int w, int h, const uint32_t* rgba, TextureSampling sampling) override;
    bool updateTexture(TextureId id, const uint32_t* rgba) override;
    void setSampling(TextureId id, TextureSampling sampling) override;
    void destroyTexture(TextureId id) override;
    void drawQuad(const QuadDraw& quad) override;
    void fillRect(const RectF& dst, Color color) override;
    /// Finishes the frame's pixels (a clear not drawn over is written now).
    void present() override { settle(); }
    bool readPixels(PngImage& out) override;

    /// Draws from now on into `pixels`: `height` rows of `width` pixels, `stride` pixels apart,
    /// each 0xAARRGGBB (SDL's ARGB8888, or XRGB8888 whose top byte is ignored) — a window surface,
    /// filled without a copy. The memory must stay valid until the next drawInto or resize.
    void drawInto(uint32_t* pixels, int stride, int width, int height);
    /// Draws into an image of its own of this size again (a resized window); textures stay.
    void resize(int width, int height);
    /// The image drawn, once present() has finished it: rows of width() pixels, stride() apart, each 0xAARRGGBB.
    const uint32_t* pixels() const { return data_; }
    int stride() const { return stride_; }

protected:
    void clear(Color color) override;
    void applyClip(const RectI* area) override;

private:
    struct Texture {
        int w = 0, h = 0;
        TextureSampling sampling = TextureSampling::Nearest;
        std::vector<uint32_t> argb;  // 0xAARRGGBB, so a draw needs no conversion
        bool live = false;
        bool binaryAlpha = false;  ///< every texel fully transparent or opaque (most pixel art)
        uint32_t generation = 0;   ///< changes whenever the pixels do (for the tinted copies)
    };
    /// A small texture times a tint, kept while it is drawn again and again (a tinted grid of cells).
    struct Tinted {
        TextureId id = 0;
        uint32_t generation = 0, tint = 0;
        uint64_t lastUse = 0;
        Texture texture;
    };
    const Texture& tinted(TextureId id, const Texture& t, uint32_t tint);
    const Texture* texture(TextureId id) const;
    void drawAxisAligned(const Texture& t, const QuadDraw& q, const RectI& src, uint32_t tint);
    void drawGeneral(const Texture& t, const QuadDraw& q, const RectI& src, uint32_t tint);
    uint32_t* row(int y) { return data_ + static_cast<size_t>(y) * stride_; }
    /// Writes a pending clear before anything draws over it.
    void settle();

    int width_, height_;
    std::vector<uint32_t> own_;  // the image when nothing is lent
    uint32_t* data_;
    int stride_;
    RectI clip_;
    bool uniform_ = false;  // every pixel is uniformColour_ (just cleared, maybe filled over whole)
    uint32_t uniformColour_ = 0;
    // The clear (and whole-target fills over it) not written yet: a frame's clear to the bars'
    // colour and the playfield background over it become one write, made by the first draw.
    bool clearPending_ = false;
    std::vector<Texture> textures_;  // indexed by id - 1
    std::vector<TextureId> freeIds_;
    uint32_t nextGeneration_ = 1;
    std::vector<Tinted> tinted_;
    uint64_t tintUses_ = 0;
    std::vector<int> columns_;       // per-draw table: source column of each covered pixel
    std::vector<uint32_t> row_;      // one source row spread over the covered pixels (tinted)
};

}  // namespace gr
