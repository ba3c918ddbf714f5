// The solver on small fixture levels whose answers are known by hand (levels/), its refusals of
// bad input, and the steering plans against every shipped solution.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/RunSolver.h"
#include "solver/Build.h"
#include "solver/Plan.h"

namespace fs = std::filesystem;
using gr::test::runProgram;
using gr::test::solve;

namespace {

/// A data folder with the game's templates, sprites and sounds, and the fixture levels (plus one
/// menu, a scene without a build stage) as its only scenes.
class SolverFixture : public ::testing::Test {
protected:
    // Runs once before the suite's first test and builds the folder that every test of the suite
    // shares. The process id in the name keeps test processes running at the same time apart.
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("gridrun-solver-test-" + std::to_string(::getpid()));
        // Ids come round again, so a folder left by a run that never reached its teardown may
        // carry this name; the symlink calls below throw if their link already exists.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data" / "scenes");
        // Links each top-level entry except three: scenes and build-order.json are made afresh
        // below, and solutions is left out, so the fixture levels come without designed builds.
        for (const auto& e : fs::directory_iterator(GRIDRUN_DATA_DIR)) {
            const auto name = e.path().filename().string();
            if (name != "scenes" && name != "build-order.json" && name != "solutions")
                fs::create_directory_symlink(e.path(), dir_ / "data" / name);
        }
        for (const char* level : {"JumperPit", "OpenRunway", "HighWall"})
            fs::create_symlink(fs::path(GRIDRUN_TEST_DIR) / "levels" / (std::string(level) + ".json"),
                               dir_ / "data" / "scenes" / (std::string(level) + ".json"));
        fs::create_symlink(fs::path(GRIDRUN_DATA_DIR) / "scenes" / "Menu.json", dir_ / "data" / "scenes" / "Menu.json");
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before a test starts the solver. Menu is listed so that a scene without a build
        // stage can be refused and filtered out.
        std::ofstream(dir_ / "data" / "build-order.json")
            << R"({"scenes": ["JumperPit", "OpenRunway", "HighWall", "Menu"]})";
    }
    // The error_code overload does not throw, so a failed cleanup cannot fail the suite.
    // remove_all deletes the symlinks themselves without following them, which leaves the real
    // data folder whole.
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static fs::path data() { return dir_ / "data"; }
    static fs::path work() { return dir_; }
    // Takes the test's own options by value and appends the shared ones. The 60 second budget is a
    // ceiling: tests that expect an exhaustive search rely on it ending before that.
    static gr::test::Solved solveFixture(const std::string& level, std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--budget", "60", "--jobs", "4", "--plan-step", "1"});
        return solve(data(), level, extra, work());
    }
    static inline fs::path dir_;
};

// A file that cannot be opened gives an empty text, and parse throws on that, so the calling test
// fails instead of going on with a null document.
nlohmann::json readJson(const fs::path& f) {
    std::ifstream in(f);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// Plays the replay in a new process of the game itself, not the solver, so the exit code is an
// independent verdict: the tests here expect 0 when the replay's expectations hold and 1 when they
// do not.
int replayCode(const fs::path& data, const fs::path& replay) {
    return runProgram(GRIDRUN_BINARY, {"--data", data.string(), "--headless", "--replay", replay.string()}).code;
}

// Compared as JSON with the solver's answer, so kind, cell and the number of objects must all
// match. Both coordinates are exact in binary, so comparing them for equality holds.
const nlohmann::json kWinningJumper = nlohmann::json::parse(R"([{"kind": "Jumper", "cell": [0.5, -1.5]}])");

// The counts depend on each other: one jumper on each of 12 cells plus the empty build makes 13
// builds, and a single winner makes winningBuilds, threeCoinBuilds and the length of wins all 1. A
// change to the JumperPit fixture changes them together.
TEST_F(SolverFixture, FindsTheOneCellWhereAJumperWinsAndWritesItsReplay) {
    const fs::path out = work() / "pit-solutions";
    auto s = solveFixture("JumperPit", {"--write-solutions", out.string()});
    ASSERT_EQ(s.answer.code, 0) << s.answer.out;
    const auto& r = s.report;
    EXPECT_TRUE(r["search"]["exhaustive"].get<bool>());
    EXPECT_EQ(r["search"]["failedRuns"], 0);
    EXPECT_EQ(r["cells"]["single"], 12) << "the runway's twelve cells take a jumper, nothing else does";
    EXPECT_FALSE(r["emptyBuild"]["finishes"].get<bool>());
    EXPECT_EQ(r["emptyBuild"]["rightRun"]["outcome"], "death");
    EXPECT_EQ(r["winningBuilds"], 1);
    EXPECT_EQ(r["threeCoinBuilds"], 1);
    EXPECT_EQ(r["buildsTried"], 13) << "the empty build and the jumper on each of the twelve cells";
    EXPECT_EQ(r["smallestThreeCoinWin"]["build"], kWinningJumper);
    EXPECT_TRUE(r["holdRight"]["wins"].get<bool>());
    ASSERT_EQ(r["wins"].size(), 1u);
    EXPECT_EQ(r["wins"][0]["plan"]["name"], "right");

    // The written replay is the contract: it finishes with three coins in a fresh headless run...
    const fs::path replay = out / r["wins"][0]["replay"].get<std::string>();
    EXPECT_EQ(replayCode(data(), replay), 0);
    // ...and the same replay with the jumper one cell to the left fails its own expectation.
    auto moved = readJson(replay);
    // The winning cell is at x = 0.5 and cells are one unit wide, so its left neighbour is at
    // -0.5. The contains check matters because operator[] on a mutable JSON object would add a
    // "press" to steps that have none.
    for (auto& step : moved["steps"])
        if (step.contains("press")) step["press"][0] = -0.5;
    const fs::path movedFile = work() / "pit-moved.json";
    std::ofstream(movedFile) << moved.dump();
    EXPECT_EQ(replayCode(data(), movedFile), 1);
}

// The empty build counts as a candidate win: smallestWin has to report 0 objects and an empty
// array, not null, which is how a level without any win is reported.
TEST_F(SolverFixture, ReportsALevelWonWithNoBuild) {
    auto s = solveFixture("OpenRunway");
    ASSERT_EQ(s.answer.code, 0) << s.answer.out;
    const auto& e = s.report["emptyBuild"];
    EXPECT_TRUE(e["finishes"].get<bool>());
    EXPECT_EQ(e["coins"], 3);
    EXPECT_EQ(e["plan"]["name"], "right");
    EXPECT_EQ(s.report["smallestWin"]["objects"], 0);
    EXPECT_EQ(s.report["smallestWin"]["build"], nlohmann::json::array());
}

// Finding no win is still a successful run with exit code 0; the result is told by the null
// smallestWin. Exhaustive must be true as well, otherwise "no win" could just mean that time ran
// out.
TEST_F(SolverFixture, ALevelNobodyWinsEndsEveryRunAndSaysSo) {
    auto s = solveFixture("HighWall");
    ASSERT_EQ(s.answer.code, 0) << s.answer.out;
    EXPECT_EQ(s.report["emptyBuild"]["rightRun"]["outcome"], "stuck");
    EXPECT_EQ(s.report["winningBuilds"], 0);
    EXPECT_TRUE(s.report["smallestWin"].is_null());
    EXPECT_TRUE(s.report["search"]["exhaustive"].get<bool>()) << "stuck runs must end, not run out the budget";
}

TEST_F(SolverFixture, RefusesBadInputWithOneClearLine) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::string d = data().string();
    // Each row breaks one thing and leaves the rest valid, so the message can only come from that
    // fault. A budget of 0 and one of -3 are refused with different texts, and the last row names
    // no level at all.
    const Case cases[] = {
        {{"Nowhere", "--data", d}, "\"Nowhere\" is not a scene of the build order"},
        {{"Menu", "--data", d}, "scene \"Menu\" has no build stage"},
        {{"JumperPit", "--data", d, "--budget", "0"}, "--budget needs more than 0 seconds"},
        {{"JumperPit", "--data", d, "--budget", "-3"}, "--budget needs a number of seconds"},
        {{"JumperPit", "--data", d, "--jobs", "0"}, "--jobs needs a whole number"},
        {{"JumperPit", "--data", d, "--skin", "6"}, "--skin needs a skin index from 0 to 5"},
        {{"--data", d}, "which level?"},
    };
    // Code 2 sets a refusal apart from the -1 that runProgram gives when there was no normal exit.
    // The text is searched for as a part of the output, so words around it may change.
    for (const auto& c : cases) {
        auto a = runProgram(GRIDRUN_SOLVE_BINARY, c.args);
        EXPECT_EQ(a.code, 2) << c.args[0];
        EXPECT_NE(a.out.find(c.says), std::string::npos) << a.out;
    }
}

TEST_F(SolverFixture, ListsOnlyTheScenesWithABuildStage) {
    auto a = runProgram(GRIDRUN_SOLVE_BINARY, {"--list-levels", "--data", data().string()});
    EXPECT_EQ(a.code, 0);
    // Compares the whole output, in build order and with standard error mixed in, so a stray
    // warning fails this too. Menu is in the build order but must not appear.
    EXPECT_EQ(a.out, "JumperPit\nOpenRunway\nHighWall\n");
}

// Every shipped solution, the per-skin ones included, steers by a plan of the family and places a
// build the solver can name.
TEST(SolverPlans, ExpressEveryShippedSolution) {
    std::vector<fs::path> files;
    for (const fs::path& dir : {fs::path(GRIDRUN_DATA_DIR) / "solutions", fs::path(GRIDRUN_TEST_DIR) / ".." / "solutions" / "skins"})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json") files.push_back(e.path());
    // Without a minimum, an empty folder would let the loop below pass having checked nothing.
    ASSERT_GE(files.size(), 4u);
    for (const auto& f : files) {
        const auto doc = readJson(f);
        EXPECT_TRUE(gr::solver::planOfReplay(doc).has_value()) << f.filename() << " steers outside the plans";
        EXPECT_FALSE(gr::solver::buildOfReplay(doc).empty()) << f.filename();
    }
    // The wait for the cannon's rhythm, read back as the designer wrote it.
    const auto rhythm = gr::solver::planOfReplay(readJson(fs::path(GRIDRUN_DATA_DIR) / "solutions" / "Desert6.json"));
    // Stops the test here if no plan was read, since the next line dereferences the optional.
    ASSERT_TRUE(rhythm);
    EXPECT_EQ(rhythm->name(), "stop 2 for 3.7");
}

}  // namespace
