/*
 * Tests the sprite text format from single strings up to whole folders. The parser tests feed text
 * straight in and check the resulting sheet or the exact place and wording of the error. The
 * library tests write small files into a temporary folder and compare two ways in: loadFolder,
 * which reads everything at once and fails on a bad file, and openFolder, which lists names and
 * reads a sheet when find first asks for it. The last test runs over the game's own sprite folder.
 */
#include <gtest/gtest.h>

#include "platform/render/SpriteSheet.h"

#include <filesystem>
#include <fstream>

namespace {

// Shared by the parser and library tests, so a change here moves the expected numbers in both. It
// mixes full-line and trailing comments with colours that also begin with '#', so a colour must
// not be swallowed as a comment. One frame gives its duration and the other leaves it out.
const char* kCoin = R"(# a small coin
sprite coin
ppu 16            # pixels per world unit
pivot 0.5 0.25
palette
  . transparent
  y #f2c230
  o #b07a10cc     # with alpha
frame spin0 0.08
.yy.
yooy
.yy.
frame spin1
.o..
.o..
.o..  # trailing comment
)";

// Uses EXPECT because ASSERT only works in functions returning void. If the text parses after all,
// the failure is recorded here and the caller still gets whatever message was set.
std::string parseError(const std::string& text) {
    std::string error;
    auto sheet = gr::parseSpriteSheet(text, "bad.sprite", error);
    EXPECT_FALSE(sheet) << "parsed although it should not:\n" << text;
    return error;
}

}  // namespace

TEST(SpriteSheet, ParsesHeaderPaletteAndFrames) {
    std::string error;
    auto sheet = gr::parseSpriteSheet(kCoin, "coin.sprite", error);
    ASSERT_TRUE(sheet) << error;
    EXPECT_EQ(sheet->name, "coin");
    EXPECT_FLOAT_EQ(sheet->ppu, 16.0f);
    EXPECT_FLOAT_EQ(sheet->pivotX, 0.5f);
    EXPECT_FLOAT_EQ(sheet->pivotY, 0.25f);
    ASSERT_EQ(sheet->frames.size(), 2u);
    // A reference into the sheet, which has to outlive the comparison with the second parse at the
    // end of the test.
    const gr::SpriteFrame& f0 = sheet->frames[0];
    EXPECT_EQ(f0.name, "spin0");
    EXPECT_FLOAT_EQ(f0.seconds, 0.08f);
    EXPECT_EQ(f0.w, 4);
    EXPECT_EQ(f0.h, 3);
    // at() takes column, then row, counted from the top left: at(1, 1) is the second character of
    // "yooy", an 'o', and at(3, 1) is its last 'y'.
    EXPECT_EQ(f0.at(0, 0), 0u);                 // transparent
    EXPECT_EQ(f0.at(1, 0), 0xf2c230ffu);        // #rrggbb gets full alpha
    EXPECT_EQ(f0.at(1, 1), 0xb07a10ccu);        // #rrggbbaa keeps its alpha
    EXPECT_EQ(f0.at(3, 1), 0xf2c230ffu);
    const gr::SpriteFrame* f1 = sheet->frame("spin1");
    ASSERT_NE(f1, nullptr);
    EXPECT_FLOAT_EQ(f1->seconds, 0.1f);         // default duration
    // This row carries a trailing comment in the sample. Neither the comment nor the spaces before
    // it may count towards the row's width.
    EXPECT_EQ(f1->at(1, 2), 0xb07a10ccu);
    EXPECT_EQ(sheet->frame("spin2"), nullptr);

    // The three bytes are the UTF-8 byte order mark some editors put at the start of a file. It
    // must be skipped, or the first line would not be recognised.
    auto withMark = gr::parseSpriteSheet(std::string("\xEF\xBB\xBF") + kCoin, "coin.sprite", error);
    ASSERT_TRUE(withMark) << error;
    EXPECT_EQ(withMark->frames[0].rgba, f0.rgba);
}

TEST(SpriteSheet, ClipCollectsNumberedFramesInFileOrder) {
    std::string text = "sprite p\npalette\n x #000000\n";
    // "walkx" and "walking" share the prefix but do not continue with digits alone, so they stay
    // out of the clip. "jump" sits between walk1 and walk2 to show that a clip's frames need not
    // be adjacent.
    for (const char* n : {"idle", "walk0", "walk1", "walkx", "jump", "walk2", "walking"})
        text += std::string("frame ") + n + "\nx\n";
    std::string error;
    auto sheet = gr::parseSpriteSheet(text, "p.sprite", error);
    ASSERT_TRUE(sheet) << error;
    auto walk = sheet->clip("walk");
    ASSERT_EQ(walk.size(), 3u);
    EXPECT_EQ(walk[0]->name, "walk0");
    EXPECT_EQ(walk[2]->name, "walk2");
    // A frame whose name has no number is a clip of one frame under its exact name.
    ASSERT_EQ(sheet->clip("idle").size(), 1u);
    EXPECT_TRUE(sheet->clip("run").empty());
}

TEST(SpriteSheet, ReadsNineSliceBorders) {
    std::string error;
    // The first number is the left border and the last the bottom one. The frame is 3 wide and 4
    // high, so these borders leave a middle of one pixel: 3 - 1 - 1 across and 4 - 1 - 2 down.
    auto sheet = gr::parseSpriteSheet("sprite panel\nslice 1 1 1 2\npalette\n x #000000\nframe a\nxxx\nxxx\nxxx\nxxx\n",
                                      "panel.sprite", error);
    ASSERT_TRUE(sheet) << error;
    EXPECT_EQ(sheet->slice.left, 1);
    EXPECT_EQ(sheet->slice.bottom, 2);
    EXPECT_TRUE(sheet->slice.any());
}

TEST(SpriteSheet, ErrorsNameFileLineAndProblem) {
    const std::string head = "sprite s\npalette\n . transparent\n x #102030\nframe a\n";  // frame on line 5
    struct Case {
        std::string text;
        std::string where;   // "file:line"
        std::string what;    // part of the message
    };
    const Case cases[] = {
        {head + "xx\nx\n", "bad.sprite:7:", "1 pixels wide, expected 2"},                 // ragged row
        {head + "xx\nxx\nframe b\nxxx\n", "bad.sprite:9:", "expected 2"},                 // ragged across frames
        {head + "x.\n.q\n", "bad.sprite:7:", "unknown palette key 'q' at column 2"},
        {"sprite s\npalette\n x #12345\nframe a\nx\n", "bad.sprite:3:", "bad colour '#12345'"},
        {"sprite s\npalette\n x #gg0000\nframe a\nx\n", "bad.sprite:3:", "bad colour"},
        {"sprite s\npalette\n x red\nframe a\nx\n", "bad.sprite:3:", "bad colour 'red'"},
        {"sprite s\npalette\n x\nframe a\nx\n", "bad.sprite:3:", "has no colour"},
        {"sprite s\npalette\n x #000000\n x #ffffff\n", "bad.sprite:4:", "defined twice"},
        {"sprite s\npalette\n x #000000\n", "bad.sprite:4:", "has no frames"},            // missing frames
        {head, "bad.sprite:5:", "frame 'a' has no pixel rows"},
        {head + "xx\nframe b\nxx\nxx\n", "bad.sprite:7:", "frame 'b' has 2 rows, expected 1"},
        {head + "x\nframe a\nx\n", "bad.sprite:7:", "frame 'a' defined twice"},
        {head + "x\nframe b -1\nx\n", "bad.sprite:7:", "seconds must be a number > 0"},
        {"sprite s\nframe a\nx\n", "bad.sprite:2:", "'frame' before 'palette'"},
        {"ppu 16\nsprite s\n", "bad.sprite:1:", "first line must be 'sprite NAME'"},
        {"", "bad.sprite:1:", "missing 'sprite NAME'"},
        {"sprite s\nppu zero\n", "bad.sprite:2:", "expected 'ppu N'"},
        {"sprite s\nwobble 3\n", "bad.sprite:2:", "unknown directive 'wobble'"},
        {"sprite s t\n", "bad.sprite:1:", "expected 'sprite NAME'"},
        {head + "x x\n", "bad.sprite:6:", "must not contain spaces"},
        {"sprite s\nslice 2 2 0 0\npalette\n x #000000\nframe a\nxxxx\n", "bad.sprite:2:", "no middle"},
        {"sprite s\npalette\n x #000000\nxx\n", "bad.sprite:4:", "or 'frame NAME', got 'xx'"},   // rows before 'frame'
    };
    for (const Case& c : cases) {
        std::string error = parseError(c.text);
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << "error: " << error << "\ntext:\n" << c.text;
        EXPECT_NE(error.find(c.what), std::string::npos) << "error: " << error << "\ntext:\n" << c.text;
    }
}

TEST(SpriteLibrary, LoadsFolderByNameAndRefusesMismatchedName) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(testing::TempDir()) / "gridrun_sprite_lib";
    // Clears what an interrupted earlier run may have left, since a stray sheet would change the
    // counts below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the library reads it.
    std::ofstream(dir / "coin.sprite") << kCoin;
    std::ofstream(dir / "notes.txt") << "not a sprite";
    std::string error;
    gr::SpriteLibrary lib;
    ASSERT_TRUE(lib.loadFolder(dir.string(), error)) << error;
    EXPECT_EQ(lib.size(), 1u);
    ASSERT_NE(lib.find("coin"), nullptr);
    EXPECT_EQ(lib.find("coin")->frames.size(), 2u);
    EXPECT_EQ(lib.find("notes"), nullptr);

    // coin.sprite is still there and valid, so one misnamed file is enough to fail the whole load.
    std::ofstream(dir / "gem.sprite") << kCoin;  // says "sprite coin"
    gr::SpriteLibrary lib2;
    EXPECT_FALSE(lib2.loadFolder(dir.string(), error));
    EXPECT_NE(error.find("gem.sprite"), std::string::npos) << error;

    gr::SpriteLibrary lib3;
    EXPECT_FALSE(lib3.loadFolder((dir / "missing").string(), error));
    fs::remove_all(dir);
}

// The game reads a sheet when a scene first asks for it: nothing before, a broken or misnamed file
// refused with its reason, and a name never turned into a path.
TEST(SpriteLibrary, AnOpenedFolderReadsEachSheetOnFirstUse) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(testing::TempDir()) / "gridrun_sprite_lazy";
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "coin.sprite") << kCoin;
    std::ofstream(dir / "gem.sprite") << kCoin;  // says "sprite coin"
    std::ofstream(dir / "broken.sprite") << "sprite broken\npalette\n x #000000\nframe a\nxq\n";
    std::ofstream(dir / "sub" / "deep.sprite") << kCoin;
    std::string error;
    gr::SpriteLibrary lib;
    ASSERT_TRUE(lib.openFolder(dir.string(), error)) << error;
    // size() counts the sheets read so far, not the files found.
    EXPECT_EQ(lib.size(), 0u);
    // The names come from the listing alone, in sorted order: the broken and misnamed files are
    // included, while the one in the subfolder is not.
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"broken", "coin", "gem"}));

    const gr::SpriteSheet* coin = lib.find("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->frames.size(), 2u);
    EXPECT_EQ(lib.find("coin"), coin) << "read once";
    EXPECT_EQ(lib.size(), 1u);

    struct Case {
        const char* name;
        const char* why;
    };
    const Case refused[] = {
        {"broken", "broken.sprite:5: unknown palette key 'q'"},
        {"gem", "sprite is named 'coin' but the file is 'gem.sprite'"},
        {"absent", "no sprite sheet named 'absent'"},
        {"sub/deep", "no sprite sheet named 'sub/deep'"},
        {"../gridrun_sprite_lazy/coin", "no sprite sheet named"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lib.find(c.name), nullptr);
        // find() only returns null; the reason is asked for separately, by the same name.
        EXPECT_NE(lib.missing(c.name).find(c.why), std::string::npos) << lib.missing(c.name);
    }
    // The refused sheets must not have been added: coin is still the only one.
    EXPECT_EQ(lib.size(), 1u);

    gr::SpriteLibrary none;
    EXPECT_FALSE(none.openFolder((dir / "missing").string(), error));
    EXPECT_NE(error.find("cannot list folder"), std::string::npos) << error;
    fs::remove_all(dir);
}

// The game's own art: every sheet loads, and no frame is left blank by mistake.
TEST(SpriteLibrary, EveryShippedSpriteParses) {
    gr::SpriteLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.loadFolder(std::string(GRIDRUN_DATA_DIR) + "/sprites", error)) << error;
    // Without this, an empty folder would let the loops below pass without checking anything.
    EXPECT_GT(lib.size(), 0u);
    for (const std::string& name : lib.names()) {
        for (const gr::SpriteFrame& f : lib.find(name)->frames) {
            bool visible = false;
            // Alpha is the low byte of a pixel, so one pixel with a nonzero low byte makes the
            // frame visible.
            for (uint32_t p : f.rgba) visible = visible || (p & 0xffu) != 0;
            EXPECT_TRUE(visible) << name << " frame " << f.name << " is fully transparent";
        }
    }
}
