// The sprite preview: lays every shipped sprite out on one contact sheet. Always built and checked in
// memory; written as a PNG when GRIDRUN_SPRITE_SHEET names a file (see tools/sprite-preview).
//   GRIDRUN_SPRITE_SHEET=out.png     where to write the sheet
//   GRIDRUN_SPRITE_SCALE=4           whole-number zoom (default 4)
//   GRIDRUN_SPRITE_FILTER=coin,saw   only sheets whose name contains one of these words

#include <gtest/gtest.h>

#include "platform/render/Png.h"
#include "platform/render/SpriteSheet.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

// 3x5 capitals, digits and a few marks, enough to label sheets and frames.
struct Glyph {
    char c;
    // Top to bottom, three characters a row; '#' is inked and anything else leaves the background.
    const char* rows[5];
};
const Glyph kFont[] = {
    {'A', {"###", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {"###", "#..", "#..", "#..", "###"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {"###", "#..", "#.#", "#.#", "###"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", "###"}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {"###", "#.#", "#.#", "#.#", "###"}}, {'P', {"###", "#.#", "###", "#..", "#.."}},
    {'Q', {"###", "#.#", "#.#", "###", "..#"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {"###", "#..", "###", "..#", "###"}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", "..#", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'_', {"...", "...", "...", "...", "###"}}, {'-', {"...", "...", "###", "...", "..."}},
    {'.', {"...", "...", "...", "...", ".#."}}, {'(', {".#.", "#..", "#..", "#..", ".#."}},
    {')', {".#.", "..#", "..#", "..#", ".#."}},
};

constexpr int kGap = 3;
// A limit for wrapping, not for the picture: a single block wider than this still gets a row to
// itself and widens the canvas.
constexpr int kMaxWidth = 420;  // before zoom
constexpr uint32_t kText = 0xf0f0f0ffu;
constexpr uint32_t kFrameText = 0x9aa0b0ffu;

// Collects the sheet at its natural size, in 0xRRGGBBAA pixels. Drawing goes through set, which
// clips, and enlarging happens only in zoomed, so layout never deals with the scale.
class Canvas {
public:
    Canvas(int w, int h) : img_{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)} {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) set(x, y, 0x2a2833ffu);
    }
    // Pixels outside the image are dropped, so a label that runs over the edge is cut off instead
    // of writing past the buffer.
    void set(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < img_.w && y < img_.h) img_.rgba[static_cast<size_t>(y) * img_.w + x] = c;
    }
    // Checkerboard under each frame, so transparency and the frame's bounds both show.
    void frame(int x0, int y0, const gr::SpriteFrame& f) {
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                // Squares of 4 by 4 pixels, counted from the frame's own corner: at x = 5, y = 2
                // the sum is 1 + 0, which is odd and takes the lighter grey.
                uint32_t bg = ((x / 4 + y / 4) & 1) ? 0x6a6878ffu : 0x5a5868ffu;
                uint32_t p = f.at(x, y);
                set(x0 + x, y0 + y, blend(bg, p));
            }
    }
    // Lower case is folded to capitals because the font has no others. A character missing from
    // the font draws nothing but still moves on 4 pixels, three for the glyph and one of space, so
    // the width of a text is always its length times 4. The layout counts on that.
    void text(int x, int y, const std::string& s, uint32_t colour) {
        for (char ch : s) {
            char up = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
            for (const Glyph& g : kFont)
                if (g.c == up)
                    for (int r = 0; r < 5; ++r)
                        for (int c = 0; c < 3; ++c)
                            if (g.rows[r][c] == '#') set(x + c, y + r, colour);
            x += 4;
        }
    }
    // Repeats each pixel as a scale by scale square, with no smoothing. Integer division finds the
    // source: at scale 4, output columns 4 to 7 all read column 1. The scale must be at least 1.
    gr::PngImage zoomed(int scale) const {
        gr::PngImage out{img_.w * scale, img_.h * scale, {}};
        out.rgba.resize(static_cast<size_t>(out.w) * out.h);
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x)
                out.rgba[static_cast<size_t>(y) * out.w + x] = img_.rgba[static_cast<size_t>(y / scale) * img_.w + x / scale];
        return out;
    }

private:
    // Mixes red, green and blue by the upper pixel's alpha and leaves the result opaque. For
    // example 0xff over 0x5a at alpha 128 gives (255 * 128 + 90 * 127) / 255 = 172. Alpha 0 keeps
    // the lower colour exactly and 255 the upper one.
    static uint32_t blend(uint32_t under, uint32_t over) {
        uint32_t a = over & 0xffu, out = 0xffu;
        for (int shift = 8; shift <= 24; shift += 8) {
            uint32_t u = (under >> shift) & 0xffu, o = (over >> shift) & 0xffu;
            out |= ((o * a + u * (255 - a)) / 255) << shift;
        }
        return out;
    }
    gr::PngImage img_;
};

// Points into the SpriteLibrary, which must outlive it. The sheet's name is drawn at x, y, and its
// frames start 7 pixels below.
struct Placed {
    const gr::SpriteSheet* sheet;
    int x, y;  // top-left of the sheet's first frame
};

constexpr int kLabelChars = 8;

// Room for the widest frame or the widest (cut) frame name, whichever is larger.
int stepOf(const gr::SpriteSheet& s) {
    // Names count for at most kLabelChars letters, the same cut the drawing makes. With frames 16
    // wide and a longest name of 6 letters the step is max(16, 24) + 3 = 27.
    size_t longest = 0;
    for (const gr::SpriteFrame& f : s.frames) longest = std::max(longest, std::min<size_t>(f.name.size(), kLabelChars));
    return std::max(s.width(), static_cast<int>(longest) * 4) + kGap;
}

// An unset variable and one with nothing but commas both give an empty list, which the caller
// takes as "show every sheet".
std::vector<std::string> filterWords() {
    std::vector<std::string> words;
    const char* env = std::getenv("GRIDRUN_SPRITE_FILTER");
    if (!env) return words;
    std::stringstream ss(env);
    for (std::string w; std::getline(ss, w, ',');)
        if (!w.empty()) words.push_back(w);
    return words;
}

}  // namespace

TEST(SpritePreview, ContactSheetShowsEveryFrame) {
    gr::SpriteLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.loadFolder(std::string(GRIDRUN_DATA_DIR) + "/sprites", error)) << error;
    auto words = filterWords();

    // Shelf layout: one block per sheet (name, frames in a row with their names), wrapped to a width.
    std::vector<Placed> placed;
    // x and y are where the next block goes, shelf is the height of the tallest block in the
    // current row, and width is the furthest right any row has reached.
    int x = kGap, y = kGap, shelf = 0, width = 0;
    for (const std::string& name : lib.names()) {
        if (!words.empty() &&
            std::none_of(words.begin(), words.end(), [&](const std::string& w) { return name.find(w) != std::string::npos; }))
            continue;
        const gr::SpriteSheet* s = lib.find(name);
        int frameStep = stepOf(*s);
        // With a step of 27, (420 - 3) / 27 lets 15 frames into a row. The lower bound of 1 covers
        // a frame wider than the sheet and a sheet without frames, and keeps the division below
        // from dividing by zero.
        int cols = std::max(1, std::min<int>(s->frames.size(), (kMaxWidth - kGap) / frameStep));
        // Rounds up, so a part-filled last row gets its space: 20 frames in 15 columns give (20 +
        // 14) / 15 = 2.
        int rows = (static_cast<int>(s->frames.size()) + cols - 1) / cols;
        int blockW = std::max(cols * frameStep, static_cast<int>(name.size()) * 4 + kGap);
        // The 7 is the name's 5 pixel rows and 2 of space. Each row of frames adds 8 for its
        // labels: 1 of space, 5 of text and 2 more below.
        int blockH = 7 + rows * (s->height() + 8);
        // The second condition keeps a block that is too wide from opening another row when it
        // already stands at the start of one.
        if (x + blockW > kMaxWidth && x > kGap) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        placed.push_back({s, x, y});
        x += blockW + kGap * 2;
        width = std::max(width, x);
        shelf = std::max(shelf, blockH);
    }
    ASSERT_FALSE(placed.empty()) << "no sprite matched GRIDRUN_SPRITE_FILTER";

    // The canvas can only be made once the layout is finished, since its size comes from the
    // widest row and the bottom of the last one; that is why placing and drawing are two passes.
    Canvas canvas(width, y + shelf + kGap);
    for (const Placed& p : placed) {
        canvas.text(p.x, p.y, p.sheet->name, kText);
        // Step and columns are worked out again by the same formulas as in the layout pass. Change
        // both together, or frames will land outside the block reserved for them.
        int frameStep = stepOf(*p.sheet);
        int cols = std::max(1, std::min<int>(p.sheet->frames.size(), (kMaxWidth - kGap) / frameStep));
        for (size_t i = 0; i < p.sheet->frames.size(); ++i) {
            const gr::SpriteFrame& f = p.sheet->frames[i];
            // The index is split into column and row: frame 17 with 15 columns goes to column 2 of
            // row 1.
            int fx = p.x + static_cast<int>(i % cols) * frameStep;
            int fy = p.y + 7 + static_cast<int>(i / cols) * (p.sheet->height() + 8);
            EXPECT_EQ(f.rgba.size(), static_cast<size_t>(f.w) * f.h) << p.sheet->name << " " << f.name;
            canvas.frame(fx, fy, f);
            canvas.text(fx, fy + f.h + 1, f.name.substr(0, kLabelChars), kFrameText);
        }
    }

    const char* out = std::getenv("GRIDRUN_SPRITE_SHEET");
    // Without a target the test ends here, after the layout, the frame size checks and the drawing
    // have all run in memory.
    if (!out || !*out) return;
    int scale = 4;
    // atoi gives 0 for text that is not a number, which the clamp raises to 1; 16 is the ceiling
    // because memory grows with the square of the scale.
    if (const char* s = std::getenv("GRIDRUN_SPRITE_SCALE")) scale = std::clamp(std::atoi(s), 1, 16);
    ASSERT_TRUE(gr::writePng(out, canvas.zoomed(scale), error)) << error;
    std::printf("sprite contact sheet: %s (%zu sheets)\n", out, placed.size());
}
