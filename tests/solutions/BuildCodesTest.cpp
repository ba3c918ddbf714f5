// Share codes: every shipped solution's build goes to a code and back, and through the code's replay
// back to the same build; a pasted code changes the build only when the level can take it.
#include <gtest/gtest.h>

#include "support/RunGridrun.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "build/BuildCode.h"
#include "build/BuildCodeReplay.h"
#include "build/BuildStageScript.h"
#include "platform/app/Clipboard.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/replay/Replay.h"

namespace fs = std::filesystem;

namespace gr {
namespace {

using buildcode::Build;
using buildcode::Kind;
using buildcode::Piece;

// The engine has the build order loaded, so scenes can be loaded by name at once. A build order
// that fails to load marks the test failed but still returns the engine, because the fatal ASSERT
// macros cannot be used in a function that returns a value.
std::unique_ptr<Engine> gameEngine() {
    auto e = std::make_unique<Engine>(EngineConfig{GRIDRUN_DATA_DIR});
    e->trace().setQuiet(true);
    std::string err;
    EXPECT_TRUE(e->scenes().loadBuildOrder(err)) << err;
    return e;
}

// A document that does not parse is a non-fatal failure here, so the caller goes on with whatever
// parseReplay left in the replay.
Replay parsed(const nlohmann::json& doc) {
    Replay r;
    std::string err;
    EXPECT_TRUE(parseReplay(doc, r, err)) << err;
    return r;
}

// With exceptions turned off, a missing or malformed file gives a discarded JSON value instead of
// a throw.
nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(BuildCodes, EveryShippedSolutionsBuildRoundTrips) {
    int solutions = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(GRIDRUN_DATA_DIR) / "solutions")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++solutions;
        std::string err;
        std::optional<Build> build;
        {
            // The inner block destroys this engine before the second one is made below, so the two
            // are never alive together. The build is declared outside the block to outlive it.
            auto eng = gameEngine();
            build = buildOfReplay(*eng, parsed(readJson(entry.path())), err);
        }
        ASSERT_TRUE(build) << err;
        // Solution files are named after their level: Desert1.json must give a build for Desert1.
        EXPECT_EQ(build->level, entry.path().stem().string());
        EXPECT_FALSE(build->pieces.empty()) << "every level needs a build";

        const std::string code = buildcode::encode(*build, err);
        ASSERT_FALSE(code.empty()) << err;
        EXPECT_LT(code.size(), 80u) << "short enough to type: " << code;
        Build back;
        ASSERT_TRUE(buildcode::decode(code, back, err)) << code << ": " << err;
        EXPECT_EQ(back, *build) << code;

        // The code's replay opens the level with that very build.
        auto eng = gameEngine();
        // The replay is made from the decoded build, not the first one, so it can hold only what
        // survived the code.
        std::optional<Build> replayed = buildOfReplay(*eng, parsed(replayForBuild(back)), err);
        ASSERT_TRUE(replayed) << err;
        EXPECT_EQ(*replayed, *build) << code;
    }
    // Without this, a directory with no solutions would pass, as the loop would check nothing.
    EXPECT_GE(solutions, 4);
}

TEST(BuildCodes, DamagedOrForeignCodesAreRefusedWithOneLine) {
    // The order matters below: piece 1 is the jumper and piece 2 the portal, the one piece here
    // whose second cell is filled in.
    const Build build{"Desert1", {Piece{Kind::Slope, {-3.5f, -2.5f}, {}}, Piece{Kind::Jumper, {0.5f, -1.5f}, {}},
                                  Piece{Kind::Portal, {2.5f, 0.5f}, {-6.5f, 3.5f}}}};
    std::string err;
    const std::string code = buildcode::encode(build, err);
    ASSERT_FALSE(code.empty()) << err;

    // What a person does to a code on the way: other case, spaces, O for 0, I for 1.
    std::string sloppy = "  " + code + "\n";
    // This also mangles the level's name, turning Desert1 into desertI, which is why the name is
    // put back afterwards.
    for (char& c : sloppy)
        if (c == '0') c = 'o';
        else if (c == '1') c = 'I';
        else c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The two leading spaces and the seven letters of Desert1 make nine characters, replaced by
    // nine, so the rest of the code stays in place.
    sloppy.replace(0, 2 + build.level.size(), "  Desert1");  // the level's name keeps its case
    Build read;
    EXPECT_TRUE(buildcode::decode(sloppy, read, err)) << sloppy << ": " << err;
    EXPECT_EQ(read, build);

    // Sound checksum and layout, but 65 slopes: more than any build the game writes a code for.
    const std::string sixtyFiveSlopes =
        "Desert1:050G-1H7G-032Z-0066-Y00C-FW00-S3R0-1JFG-035F-006B-Y00C-SW00-SQR0-1KQG-037Z-006G-Y0"
        "0D-3W00-TBR0-1MZG-03AF-006N-Y00D-DW00-TZR0-1P7G-03CZ-006T-Y00D-QW00-VKR0-1QFG-03FF-006Z-Y0"
        "0E-1W00-W7R0-1RQG-03HZ-0074-Y00E-BW00-WVR0-1SZG-03MF-0079-Y00E-NW00-XFR0-1V7G-03PZ-007E-Y0"
        "0E-ZW00-Y3R0-1WFG-03SF-007K-Y00F-9W00-YQR0-1XQG-03VZ-007R-Y00F-KW00-ZBR0-1YZG-03YF-007X-Y0"
        "0F-XW00-ZZR0-007G-000Z-0002-Y000-7W00-0KR1-BAR";
    std::string mistyped = code;
    char& last = mistyped.back();
    // The new last character always differs from the old one and is still a letter codes use, so
    // the checksum is what refuses the code and not the alphabet.
    last = last == 'Z' ? 'Y' : 'Z';
    struct Case {
        std::string text, says;
    };
    // The City1 case keeps Desert1's body under another level's name, so it is refused only if the
    // checksum covers the name as well.
    const Case damaged[] = {
        {"Desert1", "no level name before a colon"},
        {"../x:0000", "not a level name"},
        {mistyped, "checksum does not match"},
        {code.substr(0, code.size() - 3), "the code is damaged"},
        {"City1" + code.substr(code.find(':')), "checksum does not match"},
        {code + "U", "'U' is not a letter codes use"},
        {"Desert1:", "too short"},
        {sixtyFiveSlopes, "lists 65 objects, more than a build holds (64)"},
    };
    for (const Case& c : damaged) {
        EXPECT_FALSE(buildcode::decode(c.text, read, err)) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.text << " -> " << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << "one line";
    }

    // One piece of each kind in the build is exactly enough, and an empty answer means the code is
    // accepted. The second count is the jumpers, which the third check sets to 0.
    const buildcode::Counts stock{1, 1, 1, 0, 0};
    EXPECT_EQ(buildcode::refusal(build, "Desert1", stock), "");
    EXPECT_EQ(buildcode::refusal(build, "City1", stock), "this code is for Desert1, not City1");
    EXPECT_EQ(buildcode::refusal(build, "Desert1", {1, 0, 1, 0, 0}), "the code needs 1 jumper; this level has 0");
    Build crowded = build;
    // The jumper moves onto the portal's second cell, so both ends of a portal must count as
    // occupied. The number of each kind is unchanged, so the stock still suffices.
    crowded.pieces[1].cell = crowded.pieces[2].cell2;
    EXPECT_EQ(buildcode::refusal(crowded, "Desert1", stock), "the code puts two objects on the cell (-6.5, 3.5)");
}

TEST(BuildCodes, PastingChangesTheBuildOnlyWhenTheLevelCanTakeIt) {
    auto eng = gameEngine();
    std::string err;
    eng->prefs().setInt("Desert1Tutorial", 1);
    ASSERT_TRUE(eng->scenes().loadNow("Desert1", err)) << err;
    eng->frame(1.0 / 60);
    BuildStageScript* bs = eng->scene().findComponent<BuildStageScript>();
    ASSERT_NE(bs, nullptr);
    // This is the number of slopes left to place, so a pasted slope must lower it by one.
    const int slopes = bs->slopesAmount;
    ASSERT_GE(slopes, 1);

    const Build wanted{"Desert1", {Piece{Kind::Slope, {-3.5f, -2.5f}, {}}}};
    clipboard::setText(buildcode::encode(wanted, err));
    bs->pasteBuildCode();
    eng->frame(1.0 / 60);
    EXPECT_EQ(bs->currentBuild(), wanted);
    EXPECT_EQ(bs->slopesAmount, slopes - 1);

    // Copy gives the same code back.
    bs->copyBuildCode();
    EXPECT_EQ(clipboard::text(), buildcode::encode(wanted, err));

    // A code for another level, ten slopes on a single cell, and text that does not decode.
    const std::string refused[] = {
        buildcode::encode(Build{"City1", {}}, err),
        buildcode::encode(Build{"Desert1", std::vector<Piece>(10, Piece{Kind::Slope, {0.5f, 0.5f}, {}})}, err),
        "Desert1:ZZZZ-ZZZZ",
    };
    for (const std::string& code : refused) {
        clipboard::setText(code);
        // The count before the paste is also the index of the first event the paste adds. The
        // ASSERT_GT below keeps that index in range.
        const size_t events = eng->trace().events().size();
        bs->pasteBuildCode();
        eng->frame(1.0 / 60);
        EXPECT_EQ(bs->currentBuild(), wanted) << code << " changed nothing";
        EXPECT_EQ(bs->slopesAmount, slopes - 1);
        ASSERT_GT(eng->trace().events().size(), events);
        EXPECT_EQ(eng->trace().events()[events].detail.rfind("build code refused: ", 0), 0u) << code;
    }
}

TEST(BuildCodes, TheCommandLineTurnsCodesIntoReplaysAndBack) {
    const fs::path solution = fs::path(GRIDRUN_DATA_DIR) / "solutions" / "Desert1.json";
    test::GridrunExit code = test::runGridrun("--replay-to-code " + solution.string());
    ASSERT_EQ(code.code, 0) << code.out;
    const std::string text = code.out.substr(0, code.out.find('\n'));
    EXPECT_EQ(text.rfind("Desert1:", 0), 0u) << text;

    test::GridrunExit replay = test::runGridrun("--code-to-replay " + text);
    ASSERT_EQ(replay.code, 0) << replay.out;
    // The process id keeps test processes running at the same time from sharing the file.
    const fs::path file = fs::temp_directory_path() / ("gridrun-code-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the next run reads it.
    std::ofstream(file) << replay.out;
    test::GridrunExit again = test::runGridrun("--replay-to-code " + file.string());
    fs::remove(file);
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(again.out, code.out) << "the replay of a code plays that code's build";

    std::string err;
    const std::string tooMany =
        buildcode::encode(Build{"Desert1", std::vector<Piece>(9, Piece{Kind::Booster, {0.5f, 0.5f}, {}})}, err);
    for (const std::string& bad : {std::string("Desert1:ZZZZ"), tooMany, buildcode::encode(Build{"Nowhere", {}}, err)}) {
        test::GridrunExit r = test::runGridrun("--code-to-replay '" + bad + "'");
        EXPECT_EQ(r.code, 2) << bad << "\n" << r.out;
        EXPECT_EQ(r.out.rfind("gridrun: ", 0), 0u) << r.out;
        // The first newline must be the last character. Empty output would pass here, since npos
        // equals size() - 1 for size 0, but the prefix check above fails it.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    }
}

}  // namespace
}  // namespace gr
