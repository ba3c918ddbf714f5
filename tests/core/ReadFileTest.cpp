// Whole files read in one call: every byte as it is on disk, and a clear failure for what cannot
// be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include "platform/core/ReadFile.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFile, ReadsEveryByteAndFailsOnWhatIsNotAFile) {
    std::string tmpl = (fs::temp_directory_path() / "gridrun-readfile-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    const fs::path dir = tmpl;
    std::string bytes;
    for (int i = 0; i < 3 * 256 + 17; ++i) bytes.push_back(static_cast<char>(i * 7));  // NULs and high bytes too
    std::ofstream(dir / "font.ttf", std::ios::binary) << bytes;
    std::ofstream(dir / "empty.json", std::ios::binary);

    std::string out = "left over";
    EXPECT_TRUE(readWholeFile(dir / "font.ttf", out));
    EXPECT_EQ(out, bytes);
    EXPECT_TRUE(readWholeFile(dir / "empty.json", out));
    EXPECT_EQ(out, "");

    out = "left over";
    EXPECT_FALSE(readWholeFile(dir / "missing.ttf", out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(readWholeFile(dir, out)) << "a folder is not a file";
    EXPECT_EQ(out, "");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gr
