// Finding fonts (the game's own first) and rendering lines of text.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/ui/Fonts.h"

namespace gr::test {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty data folder on disk, in which it can place font files, and builds
// engines on it. Lookups are checked by the path they return, rendering by the image or null it
// gives, and failures by the errors in the engine trace.
class FontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dataDir = fs::temp_directory_path() / ("gridrun-fonts-" + std::to_string(::getpid()));
        // An earlier run that was cut short may have left a folder under the same process id.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir / "fonts");
    }
    void TearDown() override { fs::remove_all(dataDir); }
    int errorsAbout(Engine& eng, const std::string& what) {
        int n = 0;
        for (auto& e : eng.trace().events())
            if (e.name == "error" && e.detail.find(what) != std::string::npos) ++n;
        return n;
    }
    fs::path dataDir;
};

TEST_F(FontsTest, TheGamesOwnFontComesBeforeTheSystemOne) {
    fs::path system;
    {
        // This engine ends with the block. The one made below starts with the copied files already
        // in place, so its answers do not depend on what this one found.
        Engine eng(EngineConfig{dataDir});
        system = eng.system<Fonts>().locate(kDefaultFont);
        ASSERT_FALSE(system.empty()) << "the default font comes from the system font folders";
        EXPECT_EQ(system.filename(), std::string(kDefaultFont) + ".ttf");
    }
    fs::copy_file(system, dataDir / "fonts" / (std::string(kDefaultFont) + ".ttf"));
    // Both copies have the same contents as the system font, so the returned path is what tells
    // them apart.
    fs::copy_file(system, dataDir / "fonts" / "Title.ttf");
    Engine eng(EngineConfig{dataDir});
    Fonts& fonts = eng.system<Fonts>();
    EXPECT_EQ(fonts.locate(kDefaultFont), dataDir / "fonts" / (std::string(kDefaultFont) + ".ttf"));
    EXPECT_EQ(fonts.locate("Title"), dataDir / "fonts" / "Title.ttf");
    EXPECT_NE(fonts.render("Title", "Hello", 32), nullptr);
}

TEST_F(FontsTest, MissingOrUnsafeNamesAreReportedOnceAndDrawNothing) {
    Engine eng(EngineConfig{dataDir});
    Fonts& fonts = eng.system<Fonts>();
    EXPECT_TRUE(fonts.locate("NoSuchFontAnywhere").empty());
    EXPECT_EQ(fonts.render("NoSuchFontAnywhere", "x", 20), nullptr);
    // One error for the locate and the render together.
    EXPECT_EQ(errorsAbout(eng, "NoSuchFontAnywhere"), 1);
    EXPECT_TRUE(fonts.locate("../fonts/DejaVuSans-Bold").empty());
    EXPECT_TRUE(fonts.locate("").empty());
}

TEST_F(FontsTest, LinesStackAndAlignWithinTheImage) {
    Engine eng(EngineConfig{dataDir});
    Fonts& fonts = eng.system<Fonts>();
    const TextImage* one = fonts.render(kDefaultFont, "WWWW", 40);
    ASSERT_NE(one, nullptr);
    // Measures where the first line's ink sits, as fractions of the image width.
    auto inkSpan = [](const TextImage& img, int rows, float& left, float& right) {
        // The starting values lie outside the image on the opposite sides, so the first inked
        // pixel replaces both.
        int lo = img.w, hi = -1;
        // Reading just the first rows keeps the second line's ink out of the measurement. The
        // lowest byte of a pixel is its alpha.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < img.w; ++x)
                if ((img.rgba[size_t(y) * img.w + x] & 0xff) > 128) lo = std::min(lo, x), hi = std::max(hi, x);
        left = float(lo) / img.w;
        right = float(hi) / img.w;
    };
    const int lineH = one->h;
    for (int align : {-1, 0, 1}) {
        SCOPED_TRACE(align);
        // The wide second line sets the image width, which leaves the narrow "I" room to move:
        // left, centre or right for -1, 0 and 1.
        const TextImage* two = fonts.render(kDefaultFont, "I\nWWWW", 40, align);
        ASSERT_NE(two, nullptr);
        EXPECT_EQ(two->h, 2 * lineH);
        EXPECT_NEAR(two->w, one->w, 1);
        float l, r;
        inkSpan(*two, lineH, l, r);
        if (align < 0) {
            EXPECT_LT(r, 0.3f);
        } else if (align == 0) {
            EXPECT_NEAR((l + r) / 2, 0.5f, 0.1f);
        } else {
            EXPECT_GT(l, 0.7f);
        }
    }
    // Compares addresses, not contents: the same image is returned, even after the other renders
    // in between.
    EXPECT_EQ(fonts.render(kDefaultFont, "WWWW", 40), one) << "cached";
}

}  // namespace
}  // namespace gr::test
