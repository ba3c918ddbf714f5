#pragma once
// The high-contrast outline drawn around a sprite for players who want hazards to stand out:
// a light ring hugging the picture's silhouette and a dark ring outside it, each one art pixel
// wide, so the edge shows on a pale desert sky and on a night-time city alike, whatever colours
// the eye can tell apart.
#include <cstdint>
#include <vector>

namespace gr {

struct SpriteFrame;

/// Art pixels the outline adds on every side of a frame.
inline constexpr int kOutlineMargin = 2;
/// The ring next to the silhouette (near white) and the one outside it (the art's own outline
/// colour, near black): luminance far apart, so every kind of colour vision sees the edge.
inline constexpr uint32_t kOutlineLight = 0xfffbe6ffu;
inline constexpr uint32_t kOutlineDark = 0x1b1523ffu;

/// The outline of `frame` alone: (w + 2 * kOutlineMargin) x (h + 2 * kOutlineMargin) pixels, rows
/// from the top, 0xRRGGBBAA. A pixel of the frame counts as silhouette when it is at least half
/// opaque (faint glows get no outline); the silhouette itself is left clear, for the picture is
/// drawn over it.
std::vector<uint32_t> outlinePixels(const SpriteFrame& frame);

}  // namespace gr
