// Every shipped level is played through the real game binary: its solution replay must reach the
// finish with all three coins, so must a replay for each of the other skins, and a run that builds
// nothing must never reach it; where steering wins a level, holding right with its build must not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunGridrun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kData = GRIDRUN_DATA_DIR;
const fs::path kUnbuilt = fs::path(GRIDRUN_TEST_DIR) / "unbuilt";
const fs::path kInterface = fs::path(GRIDRUN_TEST_DIR) / "interface";
const fs::path kSkins = fs::path(GRIDRUN_TEST_DIR) / "skins";
const fs::path kHoldRight = fs::path(GRIDRUN_TEST_DIR) / "holdright";

struct Outcome {
    int exitCode = -1;
    std::string out;
};

Outcome runReplay(const fs::path& replay, bool trace = false) {
    const gr::test::GridrunExit run = gr::test::runGridrun("--headless --data '" + kData.string() + "' --replay '" +
                                                           replay.string() + "'" + (trace ? " --trace" : ""));
    return {run.code, run.out};
}

json readJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, false);
}

std::vector<std::string> jsonStems(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

/// A level scene is named after its location and its number: "Desert1", "City12".
const std::regex kLevelName("([A-Za-z]+?)([1-9][0-9]?)");

std::vector<std::string> levelScenes() {
    std::vector<std::string> out;
    for (const auto& s : jsonStems(kData / "scenes"))
        if (std::regex_match(s, kLevelName)) out.push_back(s);
    return out;
}

/// A test name from a replay's file name: "City9-skin4" becomes "City9_skin4".
std::string printable(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

/// The replay's expectation steps, in file order.
std::vector<json> expectations(const json& replay) {
    std::vector<json> out;
    if (replay.contains("steps") && replay["steps"].is_array())
        for (const auto& s : replay["steps"])
            if (s.contains("expect")) out.push_back(s["expect"]);
    return out;
}

bool listHas(const json& expect, const char* key, const std::string& name) {
    if (!expect.contains(key) || !expect[key].is_array()) return false;
    for (const auto& e : expect[key])
        if (e == name) return true;
    return false;
}

/// Whether one of the replay's expectations claims the finish with the record `level` = 3 and the
/// completion flag, and one claims no "error" (and, with `noDeath`, no "death").
struct FinishClaims {
    bool finishes = false;
    bool clean = false;
};

FinishClaims finishClaims(const json& replay, const std::string& level, bool noDeath) {
    FinishClaims c;
    for (const auto& e : expectations(replay)) {
        if (listHas(e, "events", "finish") && e.contains("prefs") && e["prefs"].value(level, 0) == 3 &&
            e["prefs"].value(level + "Check", 0) == 1)
            c.finishes = true;
        if (listHas(e, "noEvents", "error") && (!noDeath || listHas(e, "noEvents", "death"))) c.clean = true;
    }
    return c;
}

/// The number of skins: the characters a level's `Characters` keeps one of.
int skinCount() {
    const json characters = readJson(kData / "templates" / "Characters.json");
    if (!characters.is_object()) return 0;
    for (const auto& c : characters.value("components", json::array()))
        if (c.value("type", "") == "ChooseSkinInLevel" && c.contains("skins") && c["skins"].is_array())
            return static_cast<int>(c["skins"].size());
    return 0;
}

}  // namespace

// ---- the replays themselves -----------------------------------------------------------------------

class SolutionReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(SolutionReplay, FinishesWithEveryCoin) {
    const Outcome r = runReplay(kData / "solutions" / (GetParam() + ".json"));
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Levels, SolutionReplay, ::testing::ValuesIn(jsonStems(kData / "solutions")), printable);

class UnbuiltReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(UnbuiltReplay, NeverReachesTheFinish) {
    const Outcome r = runReplay(kUnbuilt / (GetParam() + ".json"));
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Levels, UnbuiltReplay, ::testing::ValuesIn(jsonStems(kUnbuilt)), printable);

// Levels that steering wins: the level's build held right from the first frame, expecting what
// that run really does, which is anything but the finish with every coin.
class HoldRightReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(HoldRightReplay, FallsShortOfEveryCoin) {
    const fs::path file = kHoldRight / (GetParam() + ".json");
    const json replay = readJson(file);
    ASSERT_TRUE(replay.is_object()) << "unreadable " << file;
    const std::string level = replay.value("scene", "");
    for (const auto& s : replay.value("steps", json::array())) {
        if (s.contains("axis")) {
            EXPECT_EQ(s["axis"], 1.0) << "a hold-right run steers only right";
        }
    }
    bool shortOfThree = false;
    for (const auto& e : expectations(replay)) {
        const bool noFinish = listHas(e, "noEvents", "finish");
        const bool fewerCoins = listHas(e, "events", "finish") && e.contains("prefs") && e["prefs"].contains(level) &&
                                e["prefs"][level].is_number_integer() && e["prefs"][level].get<int>() < 3;
        if ((noFinish || fewerCoins) && listHas(e, "noEvents", "error")) shortOfThree = true;
    }
    EXPECT_TRUE(shortOfThree) << "the replay must expect no finish, or the finish with fewer than 3 coins";
    const Outcome r = runReplay(file);
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

// The same run for every other skin: a faster or slower runner meets the level's hazards at other
// moments, and must still fall short of three coins.
TEST_P(HoldRightReplay, FallsShortOfEveryCoinWithEverySkin) {
    const json replay = readJson(kHoldRight / (GetParam() + ".json"));
    ASSERT_TRUE(replay.is_object());
    if (replay.contains("prefs") && replay["prefs"].contains("Skin")) GTEST_SKIP() << "a replay for one skin";
    for (int skin = 1; skin < skinCount(); ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        json run = replay;
        run["prefs"]["Skin"] = skin;
        run["prefs"][std::to_string(skin) + "Buy"] = 1;
        json steps = json::array();
        for (const auto& st : replay["steps"])
            if (!st.contains("expect")) steps.push_back(st);
        steps.push_back({{"at", replay["steps"].back()["at"]}, {"expect", {{"noEvents", {"error"}}}}});
        run["steps"] = steps;
        const fs::path file = fs::temp_directory_path() / ("gridrun-holdright-" + std::to_string(getpid()) + "-" +
                                                          GetParam() + "-skin" + std::to_string(skin) + ".json");
        std::ofstream(file) << run.dump();
        const Outcome r = runReplay(file, true);
        fs::remove(file);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out.find("\"detail\":\"3 coins"), std::string::npos)
            << "holding right took every coin:\n" << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, HoldRightReplay, ::testing::ValuesIn(jsonStems(kHoldRight)), printable);

// The shared level interface played by taps: tutorial pages, inventory, start, pause, panels.
class InterfaceReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(InterfaceReplay, Holds) {
    const Outcome r = runReplay(kInterface / (GetParam() + ".json"));
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Levels, InterfaceReplay, ::testing::ValuesIn(jsonStems(kInterface)), printable);

// Every skin other than the runner, each with its own speed, finishing a level with its three coins.
class SkinReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(SkinReplay, FinishesWithEveryCoin) {
    const Outcome r = runReplay(kSkins / (GetParam() + ".json"));
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

std::string printableSkin(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Levels, SkinReplay, ::testing::ValuesIn(jsonStems(kSkins)), printableSkin);

// ---- what the replays must claim ------------------------------------------------------------------

// A replay only proves what it expects: a solution must expect the finish, the level's record of
// three coins and no refused data; an unbuilt run must place nothing and expect no finish.
TEST(LevelReplays, EveryLevelHasASolutionAndAnUnbuiltRun) {
    const auto levels = levelScenes();
    ASSERT_FALSE(levels.empty()) << "no level scenes in " << (kData / "scenes");
    for (const auto& level : levels) {
        SCOPED_TRACE(level);
        const json solution = readJson(kData / "solutions" / (level + ".json"));
        ASSERT_TRUE(solution.is_object()) << "missing or unreadable solutions/" << level << ".json";
        EXPECT_EQ(solution.value("scene", ""), level);
        const FinishClaims claims = finishClaims(solution, level, false);
        EXPECT_TRUE(claims.finishes) << "the solution must expect the finish with the record " << level << " = 3";
        EXPECT_TRUE(claims.clean) << "the solution must expect no \"error\" events";

        const json unbuilt = readJson(kUnbuilt / (level + ".json"));
        ASSERT_TRUE(unbuilt.is_object()) << "missing or unreadable unbuilt/" << level << ".json";
        EXPECT_EQ(unbuilt.value("scene", ""), level);
        bool neverFinishes = false;
        for (const auto& e : expectations(unbuilt))
            if (listHas(e, "noEvents", "finish") && listHas(e, "noEvents", "error")) neverFinishes = true;
        EXPECT_TRUE(neverFinishes) << "the unbuilt run must expect neither \"finish\" nor \"error\"";
        for (const auto& s : unbuilt.value("steps", json::array())) {
            const std::string call = s.value("call", "");
            EXPECT_TRUE(call.rfind("BuildStageScript.", 0) != 0 || call == "BuildStageScript.StartLevelButton")
                << "the unbuilt run calls " << call;
            EXPECT_FALSE(s.contains("press")) << "the unbuilt run presses at " << s["press"].dump();
        }
    }
}

// A player who bought another runner must still be able to finish every level with its three coins:
// skins/<Level>-skin<k>.json plays level <Level> with skin k chosen (and owned) for every skin but the
// runner's, whose replay is the level's solution.
TEST(LevelReplays, EveryLevelHasAReplayForEverySkin) {
    const auto levels = levelScenes();
    ASSERT_FALSE(levels.empty()) << "no level scenes in " << (kData / "scenes");
    const int skins = skinCount();
    ASSERT_GE(skins, 2) << "Characters.json lists no skins";
    std::vector<std::string> expected;
    for (const auto& level : levels) {
        for (int skin = 1; skin < skins; ++skin) {
            const std::string name = level + "-skin" + std::to_string(skin);
            expected.push_back(name);
            SCOPED_TRACE(name);
            const json replay = readJson(kSkins / (name + ".json"));
            ASSERT_TRUE(replay.is_object()) << "missing or unreadable skins/" << name << ".json";
            EXPECT_EQ(replay.value("scene", ""), level);
            const json prefs = replay.value("prefs", json::object());
            EXPECT_EQ(prefs.value("Skin", -1), skin) << "the replay must choose skin " << skin;
            EXPECT_EQ(prefs.value(std::to_string(skin) + "Buy", 0), 1) << "the replay must own skin " << skin;
            const FinishClaims claims = finishClaims(replay, level, true);
            EXPECT_TRUE(claims.finishes) << "the replay must expect the finish with the record " << level << " = 3";
            EXPECT_TRUE(claims.clean) << "the replay must expect no \"error\" and no \"death\" events";
        }
    }
    std::sort(expected.begin(), expected.end());
    // A file named for no level or skin would be run but prove nothing the check above counts.
    for (const auto& stem : jsonStems(kSkins))
        EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), stem))
            << "skins/" << stem << ".json is not named <Level>-skin<1.." << (skins - 1) << ">";
}

// ---- the build order ------------------------------------------------------------------------------

// The next level of a level is the scene after it in the build order: the location's next level, or
// after its last level a level-selection screen.
TEST(BuildOrder, EachLevelIsFollowedByItsNextLevelOrALevelSelection) {
    const json order = readJson(kData / "build-order.json");
    ASSERT_TRUE(order.is_object() && order.contains("scenes")) << "unreadable build-order.json";
    const std::vector<std::string> scenes = order["scenes"].get<std::vector<std::string>>();
    for (const auto& s : scenes)
        EXPECT_TRUE(fs::exists(kData / "scenes" / (s + ".json"))) << "build-order.json lists " << s << " without a scene file";

    std::map<std::string, std::string> next;
    for (size_t i = 0; i < scenes.size(); ++i) next[scenes[i]] = i + 1 < scenes.size() ? scenes[i + 1] : "";
    for (const auto& level : levelScenes()) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(next.count(level)) << "level scene not in build-order.json";
        std::smatch m;
        ASSERT_TRUE(std::regex_match(level, m, kLevelName));
        const std::string location = m[1];
        const std::string following = location + std::to_string(std::stoi(m[2]) + 1);
        if (next.count(following)) {
            EXPECT_EQ(next[level], following);
        } else {
            const std::string after = next[level];
            EXPECT_EQ(after.rfind("Levels", 0), 0u) << "the last level of " << location << " is followed by \"" << after
                                                    << "\", not a level selection";
        }
    }
}
