/*
 * Colours each pixel outside the silhouette by its distance to the nearest solid pixel, found by
 * searching the square around it; the frame itself is only read.
 */
#include "platform/render/SpriteOutline.h"

#include <algorithm>
#include <cstdlib>

#include "platform/render/SpriteSheet.h"

namespace gr {

std::vector<uint32_t> outlinePixels(const SpriteFrame& frame) {
    const int m = kOutlineMargin;
    const int w = frame.w + 2 * m, h = frame.h + 2 * m;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
    // An empty frame, or one whose buffer doesn't match its size, yields a fully clear image.
    if (frame.w <= 0 || frame.h <= 0 || frame.rgba.size() != static_cast<size_t>(frame.w) * frame.h) return out;

    // Chessboard distance (in art pixels) from each padded pixel to the silhouette, up to m + 1.
    auto solid = [&](int x, int y) {  // padded coordinates
        int fx = x - m, fy = y - m;
        // The bounds tests must precede at(): the search also probes outside the frame.
        return fx >= 0 && fy >= 0 && fx < frame.w && fy < frame.h && (frame.at(fx, fy) & 0xffu) >= 0x80u;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (solid(x, y)) continue;
            int nearest = m + 1;
            // Solid pixels were skipped, so 1 is the minimum and ends the search; a solid pixel at
            // dx 2, dy 1 gives 2, the dark ring.
            for (int dy = -m; dy <= m && nearest > 1; ++dy)
                for (int dx = -m; dx <= m; ++dx)
                    if (solid(x + dx, y + dy)) nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
            if (nearest == 1) out[static_cast<size_t>(y) * w + x] = kOutlineLight;
            else if (nearest == 2) out[static_cast<size_t>(y) * w + x] = kOutlineDark;
        }
    }
    return out;
}

}  // namespace gr
