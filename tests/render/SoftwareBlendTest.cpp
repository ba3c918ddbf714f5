// The rasterizer's translucent fill (dim layers, fades) against straight-alpha "over" worked out
// on its own: every channel of every pixel, on rows of every length around the four-pixel steps of
// the fast path, and with the frame's deferred clear under it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Png.h"
#include "platform/render/SoftwareBackend.h"

namespace gr {
namespace {

uint32_t channel(uint32_t rgba, int shift) { return (rgba >> shift) & 0xff; }

// 0xRRGGBBAA of colour s with alpha a (0..255) over d: colour = s*a + d*(1-a), alpha = a + da*(1-a).
uint32_t over(uint32_t d, uint32_t s, uint32_t a) {
    auto mix = [&](int shift) {
        return static_cast<uint32_t>(std::lround((channel(s, shift) * a + channel(d, shift) * (255 - a)) / 255.0));
    };
    const uint32_t alpha = static_cast<uint32_t>(std::lround((255.0 * a + channel(d, 0) * (255 - a)) / 255.0));
    return mix(24) << 24 | mix(16) << 16 | mix(8) << 8 | alpha;
}

uint32_t toRgba(Color c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(v * 255.0f)); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

TEST(SoftwareBlend, TranslucentFillIsStraightAlphaOverEveryPixel) {
    const Color fills[] = {{0.05f, 0.05f, 0.08f, 0.6f}, {1, 0.5f, 0, 0.01f}, {0.2f, 0.9f, 0.4f, 0.99f},
                           {0.5f, 0.5f, 0.5f, 0.5f}};
    // Short rows around the steps of four, and one with every value of every channel under it.
    std::vector<int> widths;
    for (int w = 1; w <= 13; ++w) widths.push_back(w);
    widths.push_back(259);
    for (int width : widths) {
        // Opaque pixels of every sort under it, drawn by a picture (an opaque picture is copied).
        std::vector<uint32_t> under(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x)
            under[x] = (static_cast<uint32_t>(x) & 0xff) << 24 | (static_cast<uint32_t>(x * 41 + 200) & 0xff) << 16 |
                       (static_cast<uint32_t>(255 - x) & 0xff) << 8 | 0xffu;
        for (const Color& fill : fills) {
            SoftwareBackend b(width, 2);
            b.beginFrame({0, 0, 0, 1});
            TextureId tex = b.createTexture(width, 1, under.data(), TextureSampling::Nearest);
            QuadDraw q;
            q.texture = tex;
            q.dst = {0, 0, float(width), 1};
            b.drawQuad(q);
            b.fillRect({0, 0, float(width), 2}, fill);
            b.present();
            PngImage img;
            ASSERT_TRUE(b.readPixels(img));
            const uint32_t s = toRgba(fill), a = channel(s, 0);
            for (int x = 0; x < width; ++x) {
                EXPECT_EQ(img.rgba[x], over(under[x], s, a)) << "width " << width << " x " << x << " alpha " << a;
                // The second row has only the frame's clear under the fill.
                EXPECT_EQ(img.rgba[width + x], over(0x000000ffu, s, a)) << "cleared row, x " << x;
            }
        }
    }
}

TEST(SoftwareBlend, AClearNothingDrawsOverIsWrittenByPresent) {
    std::vector<uint32_t> pixels(4 * 3, 0x12345678u);
    SoftwareBackend b(1, 1);
    b.drawInto(pixels.data(), 4, 4, 3);
    b.beginFrame({1, 0, 0, 1});
    b.fillRect({0, 0, 4, 3}, {0, 0, 1, 0.5f});  // over the whole target: still one colour
    EXPECT_EQ(pixels[0], 0x12345678u) << "nothing is written before something needs it";
    b.present();
    const uint32_t expect = over(0xff0000ffu, toRgba({0, 0, 1, 0.5f}), 128);
    for (uint32_t p : pixels)  // 0xAARRGGBB in a lent image
        EXPECT_EQ(p << 8 | p >> 24, expect);
}

}  // namespace
}  // namespace gr
