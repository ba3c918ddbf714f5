// Hazards and build kinds must be told apart by players who see fewer colours: every pair of them
// differs in silhouette or in its pattern of light and dark, under each kind of dichromacy.
// Also the tool behind tools/colour-vision: with GRIDRUN_CVD_PICTURES (a comma list of PNGs our
// own encoder wrote) and GRIDRUN_CVD_OUT (a folder), each picture is written as each vision sees
// it, <name>-<vision>.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ColourVision.h"
#include "platform/render/Png.h"
#include "platform/render/SpriteSheet.h"

using namespace gr;
using namespace gr::test;

namespace {

// The groups a player must tell apart at a glance, one sheet each.
const std::vector<std::string> kHazards{"spikes", "saw", "bullet", "laser_shot", "light_wall"};
const std::vector<std::string> kBuildKinds{"slope", "jumper", "portal1", "portal2", "booster", "gravity_platform"};

// At least this share of the pixels the two pictures cover together must differ in coverage or in
// being light or dark: about one pixel in five.
constexpr double kMinDifference = 0.2;

bool solid(uint32_t p) { return (p & 255u) >= 0x80u; }

// Each pixel of a frame as the vision sees it: -1 clear, 0 darker than the frame's middle, 1 lighter.
// Light and dark are measured against the frame's own median luminance, so recolouring a picture
// with its shading kept leaves its pattern as it was, and only a new pattern or shape tells it apart.
struct Pattern {
    int w = 0, h = 0;
    std::vector<int> cells;
    int at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? -1 : cells[size_t(y) * w + x]; }
};

Pattern patternOf(const SpriteFrame& f, Vision v) {
    std::vector<double> lum(f.rgba.size(), -1);
    std::vector<double> sorted;
    for (size_t i = 0; i < f.rgba.size(); ++i)
        if (solid(f.rgba[i])) sorted.push_back(lum[i] = seenLinear(f.rgba[i], v).luminance());
    Pattern p{f.w, f.h, std::vector<int>(f.rgba.size(), -1)};
    if (sorted.empty()) return p;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = sorted[sorted.size() / 2];
    for (size_t i = 0; i < lum.size(); ++i)
        if (lum[i] >= 0) p.cells[i] = lum[i] > median ? 1 : 0;
    return p;
}

// The share of covered pixels that differ, with the two frames centred on each other.
double difference(const Pattern& a, const Pattern& b) {
    const int w = std::max(a.w, b.w), h = std::max(a.h, b.h);
    const int ax = (w - a.w) / 2, ay = (h - a.h) / 2, bx = (w - b.w) / 2, by = (h - b.h) / 2;
    int covered = 0, differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int pa = a.at(x - ax, y - ay), pb = b.at(x - bx, y - by);
            if (pa < 0 && pb < 0) continue;
            ++covered;
            if (pa != pb) ++differing;
        }
    return covered ? double(differing) / covered : 0;
}

void expectAllPairsDiffer(const SpriteLibrary& lib, const std::vector<std::string>& group) {
    for (Vision v : kVisions) {
        SCOPED_TRACE(visionName(v));
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = i + 1; j < group.size(); ++j) {
                const SpriteSheet* a = lib.find(group[i]);
                const SpriteSheet* b = lib.find(group[j]);
                ASSERT_TRUE(a && b) << group[i] << ", " << group[j];
                // Every frame of one against every frame of the other: a portal's glow at one moment
                // must not look like the other portal at another.
                double least = 1;
                std::string worst;
                for (const SpriteFrame& fa : a->frames)
                    for (const SpriteFrame& fb : b->frames) {
                        const double d = difference(patternOf(fa, v), patternOf(fb, v));
                        if (d < least) {
                            least = d;
                            worst = fa.name + " and " + fb.name;
                        }
                    }
                EXPECT_GE(least, kMinDifference) << group[i] << " and " << group[j] << " look alike (" << worst
                                                 << "): only " << least * 100 << "% of their pixels differ";
            }
    }
}

SpriteLibrary shippedSprites() {
    SpriteLibrary lib;
    std::string error;
    EXPECT_TRUE(lib.loadFolder(std::string(GRIDRUN_DATA_DIR) + "/sprites", error)) << error;
    return lib;
}

}  // namespace

TEST(ColourVision, TheMatricesKeepGreysAndMergeWhatEachVisionCannotTellApart) {
    // A grey stays grey for every vision (each row of each matrix adds up to one).
    for (Vision v : kVisions) {
        const LinearRgb grey = seenLinear(0x808080ffu, v);
        EXPECT_NEAR(grey.r, grey.g, 1e-3) << visionName(v);
        EXPECT_NEAR(grey.g, grey.b, 1e-3) << visionName(v);
    }
    // The red and green of a traffic light come closer for deuteranopes and protanopes, and a
    // blue and a green for tritanopes, than for normal vision.
    auto gap = [](uint32_t a, uint32_t b, Vision v) {
        const LinearRgb x = seenLinear(a, v), y = seenLinear(b, v);
        return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
    };
    const uint32_t red = 0xd03030ffu, green = 0x30a030ffu, blue = 0x3060d0ffu, teal = 0x30a0a0ffu;
    EXPECT_LT(gap(red, green, Vision::Deuteranopia), gap(red, green, Vision::Normal) / 2);
    EXPECT_LT(gap(red, green, Vision::Protanopia), gap(red, green, Vision::Normal) / 2);
    EXPECT_LT(gap(blue, teal, Vision::Tritanopia), gap(blue, teal, Vision::Normal) / 2);
    EXPECT_EQ(seen(0x12345678u, Vision::Normal), 0x12345678u);
    EXPECT_EQ(seen(0x12345678u, Vision::Tritanopia) & 255u, 0x78u) << "alpha is kept";
}

TEST(ColourVision, EveryPairOfHazardsDiffersInShapeOrPattern) { expectAllPairsDiffer(shippedSprites(), kHazards); }

TEST(ColourVision, EveryPairOfBuildKindsDiffersInShapeOrPattern) {
    expectAllPairsDiffer(shippedSprites(), kBuildKinds);
}

// The measure itself: a recoloured copy of a sheet with its shading kept is "the same picture".
TEST(ColourVision, ARecolouredCopyCountsAsTheSamePicture) {
    const SpriteLibrary lib = shippedSprites();
    const SpriteSheet* portal = lib.find("portal1");
    ASSERT_NE(portal, nullptr);
    SpriteFrame copy = portal->frames.front();
    for (uint32_t& p : copy.rgba) {  // swap red and blue: a blue portal turns orange
        const uint32_t r = p >> 24, b = (p >> 8) & 255;
        p = (b << 24) | (p & 0x00ff00ffu) | (r << 8);
    }
    for (Vision v : kVisions)
        EXPECT_LT(difference(patternOf(portal->frames.front(), v), patternOf(copy, v)), kMinDifference)
            << visionName(v);
}

TEST(ColourVision, SimulatedPictures) {
    const char* list = std::getenv("GRIDRUN_CVD_PICTURES");
    const char* out = std::getenv("GRIDRUN_CVD_OUT");
    if (!list || !*list || !out || !*out) GTEST_SKIP() << "set GRIDRUN_CVD_PICTURES and GRIDRUN_CVD_OUT to write pictures";
    std::stringstream names(list);
    for (std::string path; std::getline(names, path, ',');) {
        if (path.empty()) continue;
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path << ": cannot be read";
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        std::optional<PngImage> img = decodeStoredPng(bytes, error);
        ASSERT_TRUE(img) << path << ": " << error;
        for (Vision v : kVisions) {
            if (v == Vision::Normal) continue;
            PngImage sim = *img;
            for (uint32_t& p : sim.rgba) p = seen(p, v);
            const std::string target =
                (std::filesystem::path(out) / (std::filesystem::path(path).stem().string() + "-" + visionName(v) + ".png"))
                    .string();
            ASSERT_TRUE(writePng(target, sim, error)) << error;
        }
    }
}
