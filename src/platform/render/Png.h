#pragma once
// A small PNG writer and reader of our own, for screenshots, sprite contact sheets and image tests.
// The writer stores the pixels uncompressed (deflate "stored" blocks), so no compression library is
// needed; the files are larger than usual but every viewer opens them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gr {

/// An RGBA image, rows from the top, each pixel 0xRRGGBBAA (straight alpha). Plain value.
struct PngImage {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> rgba;
};

/// Encodes `image` as an 8-bit RGBA, non-interlaced PNG. The image must hold w * h pixels, w, h > 0.
std::vector<uint8_t> encodePng(const PngImage& image);

/// Encodes and writes `image` to `path`; on failure returns false and sets `error` naming the path.
bool writePng(const std::string& path, const PngImage& image, std::string& error);

/// Decodes a PNG as encodePng writes it: 8-bit RGBA, not interlaced, deflate stored blocks only (any
/// row filter). Every chunk CRC and the zlib checksum are verified. Other PNGs are refused with a
/// message in `error`; this is a test and tool helper, not a general image loader.
std::optional<PngImage> decodeStoredPng(const std::vector<uint8_t>& bytes, std::string& error);

/// CRC-32 as PNG chunks use it (ISO 3309 polynomial), over `size` bytes continuing from `crc`.
uint32_t pngCrc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace gr
