#pragma once
// The RenderBackend over an SDL_Renderer: the window's accelerated renderer, or SDL's software
// renderer drawing into a surface (the headless backend).
#include <unordered_map>

#include "platform/render/RenderBackend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace gr {

/// Draws with an SDL_Renderer. Owns the renderer (and the surface, when it draws into one);
/// game thread only.
class SdlBackend : public RenderBackend {
public:
    /// Takes ownership of `renderer` and of `surface` (null for a window's renderer).
    SdlBackend(SDL_Renderer* renderer, SDL_Surface* surface);
    ~SdlBackend() override;

    int width() const override;
    int height() const override;
    TextureId createTexture(int w, int h, const uint32_t* rgba, TextureSampling sampling) override;
    bool updateTexture(TextureId id, const uint32_t* rgba) override;
    void setSampling(TextureId id, TextureSampling sampling) override;
    void destroyTexture(TextureId id) override;
    void drawQuad(const QuadDraw& quad) override;
    void fillRect(const RectF& dst, Color color) override;
    void present() override;
    bool readPixels(PngImage& out) override;

    SDL_Renderer* renderer() const { return renderer_; }

protected:
    void clear(Color color) override;
    void applyClip(const RectI* area) override;

private:
    struct Tex {
        SDL_Texture* tex;
        int w, h;
    };
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    std::unordered_map<TextureId, Tex> textures_;
    TextureId nextId_ = 1;
};

}  // namespace gr
