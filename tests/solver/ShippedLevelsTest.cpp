// What every level of the game promises, proven by the solver on a small budget: the empty build
// does not finish, a 3-coin win exists, and the level's designed solution is among the winning
// builds. Every level scene of the build order is checked, so a new level is covered as soon as
// it is listed there.
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/RunSolver.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

/// Seconds each level may take at most; the search stops as soon as the three promises are settled.
std::string budget() {
    const char* b = std::getenv("GRIDRUN_SOLVER_BUDGET");
    return b && *b ? b : "30";
}

std::string jobs() {
    unsigned n = std::thread::hardware_concurrency();
    return std::to_string(n < 1 ? 1 : (n > 4 ? 4 : n));
}

std::vector<std::string> levelScenes() {
    auto a = gr::test::runProgram(GRIDRUN_SOLVE_BINARY, {"--list-levels", "--data", GRIDRUN_DATA_DIR});
    EXPECT_EQ(a.code, 0) << a.out;
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = a.out.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(a.out.substr(start, end - start));
    return out;
}

/// Promises a level is known to break (known-findings.json), by level and promise.
nlohmann::json knownFindings() {
    std::ifstream in(fs::path(GRIDRUN_TEST_DIR) / "known-findings.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

/// Checks one promise: a broken promise fails unless it is a known finding, and a known finding
/// that no longer holds fails too, so the list is mended with the level.
void promise(const nlohmann::json& known, const std::string& level, const char* key, bool broken,
             const std::string& why) {
    const bool listed = known.contains(level) && known[level].is_object() && known[level].contains(key);
    if (listed && broken) {
        std::printf("[ KNOWN    ] %s %s: %s\n", level.c_str(), key, known[level][key].get<std::string>().c_str());
        return;
    }
    EXPECT_FALSE(broken) << why;
    EXPECT_FALSE(listed) << level << ": known-findings.json lists " << key << ", which no longer holds: take it out";
}

TEST(ShippedLevels, KeepTheirPromisesToTheSolver) {
    if (kSanitized) GTEST_SKIP() << "too slow under the sanitizers for the levels' budgets; the release pass runs it";
    const auto levels = levelScenes();
    const auto known = knownFindings();
    ASSERT_FALSE(levels.empty());
    const fs::path work = fs::temp_directory_path() / ("gridrun-levels-test-" + std::to_string(::getpid()));
    fs::create_directories(work);
    for (const auto& level : levels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(fs::exists(fs::path(GRIDRUN_DATA_DIR) / "solutions" / (level + ".json")))
            << level << " has no designed solution in data/solutions/";
        auto s = gr::test::solve(GRIDRUN_DATA_DIR, level, {"--budget", budget(), "--jobs", jobs(), "--until-proven"}, work);
        ASSERT_EQ(s.answer.code, 0) << s.answer.out;
        const auto& r = s.report;
        const std::string spent = " (" + std::to_string(r["search"]["runs"].get<long>()) + " runs in " +
                                  std::to_string(r["search"]["seconds"].get<double>()) + " s; raise GRIDRUN_SOLVER_BUDGET or check the level)";
        promise(known, level, "unplayableRuns", r["search"]["failedRuns"].get<long>() != 0,
                level + ": runs that could not be played: " + r["search"].value("problems", nlohmann::json()).dump());

        const auto& empty = r["emptyBuild"];
        promise(known, level, "emptyBuildFinishes", empty["finishes"].get<bool>(),
                level + ": the empty build finishes, with " + std::to_string(empty.value("coins", 0)) +
                    " coins, steering " + empty.value("plan", nlohmann::json()).dump() + ": the level needs no build");
        EXPECT_TRUE(empty["allPlansTried"].get<bool>()) << level << ": not every plan was played on the empty build" << spent;

        promise(known, level, "noThreeCoinWin", r["smallestThreeCoinWin"].is_null(), level + ": no 3-coin win found" + spent);

        ASSERT_TRUE(r.contains("designed")) << level << ": the solver did not read the designed build";
        const auto& d = r["designed"];
        promise(known, level, "designedBuildLoses", !d["wins"].get<bool>(),
                level + ": the designed build " + d["build"].dump() +
                    (d["allPlansTried"].get<bool>() ? " wins with none of the plans" : " was not proven to win" + spent));
    }
    std::error_code ec;
    fs::remove_all(work, ec);
}

}  // namespace
