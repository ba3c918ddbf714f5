/*
 * Checks the PNG writer and its reader against each other and against fixed bytes. A computed
 * picture is encoded, decoded and compared pixel for pixel, in memory and through a file on disk.
 * Since a matching mistake in both halves would survive a round trip, the signature, the end chunk
 * and a CRC value are compared with constants. Damaged input and badly sized images must be
 * refused.
 */
#include <gtest/gtest.h>

#include "platform/render/Png.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Packs four different patterns into one word, so swapped channels or axes show up. Pixel (1, 2)
// gives 7, 26, 3 and 3, which is 0x071a0303. The low byte starts at 0 in the corner, so
// transparent pixels must keep their colour too.
gr::PngImage gradient(int w, int h) {
    gr::PngImage img{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.rgba.push_back((uint32_t(x * 7 & 0xff) << 24) | (uint32_t(y * 13 & 0xff) << 16) | (uint32_t((x ^ y) & 0xff) << 8) |
                               uint32_t((x + y) & 0xff));
    return img;
}

}  // namespace

TEST(Png, RoundTripsSmallAndMultiBlockImages) {
    // 300x100 RGBA is 120100 bytes of rows: more than one 64 KiB stored block.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{300, 100}}) {
        gr::PngImage img = gradient(w, h);
        std::vector<uint8_t> bytes = gr::encodePng(img);
        std::string error;
        auto back = gr::decodeStoredPng(bytes, error);
        ASSERT_TRUE(back) << w << "x" << h << ": " << error;
        EXPECT_EQ(back->w, w);
        EXPECT_EQ(back->h, h);
        EXPECT_EQ(back->rgba, img.rgba) << w << "x" << h;
    }
}

TEST(Png, HasSignatureAndKnownCrc) {
    // CRC-32 check value of the standard test string.
    const char* check = "123456789";
    EXPECT_EQ(gr::pngCrc32(reinterpret_cast<const uint8_t*>(check), 9), 0xcbf43926u);
    std::vector<uint8_t> bytes = gr::encodePng(gradient(2, 2));
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_TRUE(std::equal(sig, sig + 8, bytes.begin()));
    // IEND with its fixed CRC closes the file.
    const uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    EXPECT_TRUE(std::equal(iend, iend + 12, bytes.end() - 12));
}

TEST(Png, DecoderRefusesDamagedFiles) {
    std::vector<uint8_t> good = gr::encodePng(gradient(4, 4));
    std::string error;
    std::vector<uint8_t> pixelFlip = good;
    pixelFlip[60] ^= 0x40;  // inside the IDAT data
    EXPECT_FALSE(gr::decodeStoredPng(pixelFlip, error));
    EXPECT_NE(error.find("CRC"), std::string::npos) << error;
    // The signature takes 8 bytes and the IHDR chunk 25, so a cut at 40 falls inside the next
    // chunk's 8-byte header.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 40);
    EXPECT_FALSE(gr::decodeStoredPng(truncated, error));
    std::vector<uint8_t> notPng(good.size(), 0);
    EXPECT_FALSE(gr::decodeStoredPng(notPng, error));
}

TEST(Png, WritesFileAndRefusesBadImage) {
    std::string path = testing::TempDir() + "gridrun_png_test.png";
    std::string error;
    gr::PngImage img = gradient(5, 3);
    ASSERT_TRUE(gr::writePng(path, img, error)) << error;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto back = gr::decodeStoredPng(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->rgba, img.rgba);
    std::remove(path.c_str());

    // 4x4 needs 16 pixels and gets 3.
    gr::PngImage wrongSize{4, 4, std::vector<uint32_t>(3)};
    EXPECT_FALSE(gr::writePng(path, wrongSize, error));
    EXPECT_FALSE(gr::writePng(testing::TempDir() + "no/such/dir/x.png", img, error));
    EXPECT_NE(error.find("no/such/dir"), std::string::npos);
}
