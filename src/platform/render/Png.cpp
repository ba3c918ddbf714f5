/*
 * Writes RGBA images as PNG bytes and reads that same narrow form back. Encoding turns pixels into
 * filtered rows, wraps the rows in a zlib stream of stored blocks, and puts that stream in a
 * single IDAT chunk; decoding undoes these layers in reverse order and checks each before using
 * what is inside it. The CRC, Adler-32 and big-endian helpers serve both directions, so a change
 * to one of them affects writer and reader alike.
 */
#include "platform/render/Png.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gr {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t kMaxStoredBlock = 65535;  // a stored deflate block's LEN is 16 bits

// Entry n is the CRC remainder of the single byte n, worked out bit by bit with the reflected
// polynomial, which is why the bits shift right. The table is built on the first call and shared
// afterwards.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half of the result.
// For the single byte 0x61, a = 1 + 97 = 98 and b = 98, giving 0x00620062.
uint32_t adler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

uint32_t getU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    putU32(out, static_cast<uint32_t>(data.size()));
    // Kept as an index, not a pointer, because the inserts below may move the buffer. The CRC
    // covers the type and the data but not the length.
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, pngCrc32(out.data() + typeAt, 4 + data.size()));
}

// Picks the neighbour closest to a + b - c. With a = 10, b = 20, c = 12 the estimate is 18, the
// distances are 8, 2 and 6, and b wins. Ties must go to a, then b, then c, as PNG fixes that
// order.
int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

uint32_t pngCrc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& t = crcTable();
    // Undoes the inversion made on return, so an earlier result passed as `crc` carries on where
    // it stopped, and the default 0 starts from all ones.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = t[(crc ^ data[i]) & 0xffu] ^ (crc >> 8);
    return ~crc;
}

std::vector<uint8_t> encodePng(const PngImage& image) {
    // Four bytes per pixel plus the filter byte that leads each row. Widening before multiplying
    // keeps the product out of int range limits.
    const size_t stride = static_cast<size_t>(image.w) * 4 + 1;
    std::vector<uint8_t> raw;
    raw.reserve(stride * image.h);
    for (int y = 0; y < image.h; ++y) {
        raw.push_back(0);  // filter type None
        for (int x = 0; x < image.w; ++x) {
            uint32_t p = image.rgba[static_cast<size_t>(y) * image.w + x];
            raw.push_back(static_cast<uint8_t>(p >> 24));
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }

    std::vector<uint8_t> z;
    // Each full block costs 5 header bytes; the 16 covers the last block's header, the 2-byte zlib
    // header and the 4-byte checksum.
    z.reserve(raw.size() + raw.size() / kMaxStoredBlock * 5 + 16);
    z.push_back(0x78);  // deflate, 32K window
    z.push_back(0x01);  // no preset dictionary; (0x7801 % 31 == 0)
    size_t pos = 0;
    // 70000 raw bytes become a block of 65535 and a last one of 4465. The body runs at least once,
    // so even empty data gets the final block a deflate stream must have.
    do {
        size_t len = std::min(kMaxStoredBlock, raw.size() - pos);
        bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        // LEN and its complement go low byte first, unlike PNG's own integers: 4465 is 0x1171,
        // stored as 71 11 8e ee.
        z.push_back(static_cast<uint8_t>(len));
        z.push_back(static_cast<uint8_t>(len >> 8));
        z.push_back(static_cast<uint8_t>(~len));
        z.push_back(static_cast<uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + len);
        pos += len;
    } while (pos < raw.size());
    // The checksum is over the raw rows, filter bytes included, not over the block headers.
    putU32(z, adler32(raw.data(), raw.size()));

    std::vector<uint8_t> out(kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    putU32(ihdr, static_cast<uint32_t>(image.w));
    putU32(ihdr, static_cast<uint32_t>(image.h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", ihdr);
    putChunk(out, "IDAT", z);
    putChunk(out, "IEND", {});
    return out;
}

bool writePng(const std::string& path, const PngImage& image, std::string& error) {
    // encodePng() indexes `rgba` by w and h without checking, so a mismatch has to stop here.
    if (image.w <= 0 || image.h <= 0 || image.rgba.size() != static_cast<size_t>(image.w) * image.h) {
        error = path + ": image has no pixels or the wrong number of them";
        return false;
    }
    std::vector<uint8_t> bytes = encodePng(image);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot open for writing";
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose() comes first in the expression so the file is closed even after a short write. Its
    // result counts because buffered bytes may only fail to reach the disk at that point.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) error = path + ": write failed";
    return ok;
}

std::optional<PngImage> decodeStoredPng(const std::vector<uint8_t>& bytes, std::string& error) {
    auto fail = [&](const char* message) {
        error = message;
        return std::optional<PngImage>();
    };
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return fail("not a PNG signature");
    PngImage img;
    std::vector<uint8_t> z;
    bool sawHeader = false, sawEnd = false;
    size_t pos = 8;
    while (!sawEnd) {
        // 12 is the length, type and CRC fields together. `pos` never passes the end, so the
        // subtraction cannot wrap; comparing `len` with what remains also avoids an overflowing
        // sum.
        if (bytes.size() - pos < 12) return fail("truncated chunk");
        uint32_t len = getU32(&bytes[pos]);
        if (len > bytes.size() - pos - 12) return fail("chunk runs past the end");
        const uint8_t* type = &bytes[pos + 4];
        const uint8_t* data = type + 4;
        if (pngCrc32(type, 4 + len) != getU32(data + len)) return fail("chunk CRC mismatch");
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (len != 13) return fail("bad IHDR length");
            img.w = static_cast<int>(getU32(data));
            img.h = static_cast<int>(getU32(data + 4));
            // A size with its top bit set turns negative in the cast and is refused here as well.
            if (img.w <= 0 || img.h <= 0 || img.w > (1 << 16) || img.h > (1 << 16)) return fail("bad image size");
            if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return fail("only 8-bit RGBA, non-interlaced PNGs are read");
            sawHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The zlib stream may be split over several IDAT chunks at any byte, so it is joined
            // before being parsed.
            z.insert(z.end(), data, data + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            sawEnd = true;
        }
        // Chunks of other types are passed over, though their CRC has been checked by now.
        pos += 12 + len;
    }
    if (!sawHeader) return fail("no IHDR chunk");

    // The smallest size allows for the 2-byte header and the 4-byte checksum. Bit 0x20 announces a
    // preset dictionary, which is not supported.
    if (z.size() < 6 || (z[0] & 0x0f) != 8 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[1] & 0x20))
        return fail("bad zlib header");
    std::vector<uint8_t> raw;
    size_t zp = 2;
    for (bool last = false; !last;) {
        if (z.size() - zp < 5) return fail("truncated deflate block");
        if ((z[zp] >> 1) & 3) return fail("compressed deflate blocks are not supported");
        last = z[zp] & 1;
        size_t len = z[zp + 1] | (z[zp + 2] << 8);
        size_t nlen = z[zp + 3] | (z[zp + 4] << 8);
        if ((len ^ 0xffffu) != nlen) return fail("stored block length check failed");
        zp += 5;
        if (z.size() - zp < len) return fail("truncated stored block");
        raw.insert(raw.end(), z.begin() + zp, z.begin() + zp + len);
        zp += len;
    }
    if (z.size() - zp < 4 || getU32(&z[zp]) != adler32(raw.data(), raw.size())) return fail("zlib checksum mismatch");

    const size_t stride = static_cast<size_t>(img.w) * 4;
    // This exact match is what keeps the row reads below in bounds: a 2 x 3 image needs (8 + 1) *
    // 3 = 27 bytes.
    if (raw.size() != (stride + 1) * img.h) return fail("pixel data has the wrong size");
    std::vector<uint8_t> prev(stride, 0), cur(stride);
    img.rgba.resize(static_cast<size_t>(img.w) * img.h);
    for (int y = 0; y < img.h; ++y) {
        const uint8_t* row = &raw[y * (stride + 1)];
        uint8_t filter = row[0];
        for (size_t i = 0; i < stride; ++i) {
            // The same channel of the pixel to the left, above, and above left. Neighbours outside
            // the image count as 0, which is why `prev` starts zeroed.
            int a = i >= 4 ? cur[i - 4] : 0, b = prev[i], c = i >= 4 ? prev[i - 4] : 0;
            int pred = 0;
            switch (filter) {
                case 0: pred = 0; break;
                case 1: pred = a; break;
                case 2: pred = b; break;
                case 3: pred = (a + b) / 2; break;
                case 4: pred = paeth(a, b, c); break;
                default: return fail("bad row filter");
            }
            // The sum wraps modulo 256, as the filters require: 200 + 100 gives 44.
            cur[i] = static_cast<uint8_t>(row[1 + i] + pred);
        }
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = &cur[x * 4];
            img.rgba[static_cast<size_t>(y) * img.w + x] =
                (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        }
        // The finished row becomes the one above. The old contents left in `cur` do no harm, since
        // each byte is written before a later pixel reads it.
        std::swap(prev, cur);
    }
    return img;
}

}  // namespace gr
