// Runs played as a player plays them (taps held for a while, the steering button held down, keys)
// are recorded, kept on disk, and replay to the same outcome with `gridrun --headless --replay`.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/RunGridrun.h"

#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "build/BuildStageScript.h"
#include "build/LastRunPath.h"
#include "platform/replay/Replay.h"
#include "platform/replay/RunRecorder.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiRect.h"

#include "PlayerFixture.h"

namespace gr {
namespace {

// The run is judged twice: the kept JSON must describe a finish, then a separate gridrun process
// replays the file and reports its verdict through its exit code.
TEST_F(Player, AFinishedRunReplaysToTheFinish) {
    finishDesert1();
    ASSERT_TRUE(eng.trace().seen("finish"));

    // Reloading the level is what makes the recorder keep the run, so the file can be read only
    // after leave().
    const fs::path file = leave();
    nlohmann::json run = readJson(file);
    // readJson parses without exceptions: a missing or broken file comes back as a discarded
    // value, which has to stop the test before run is indexed.
    ASSERT_FALSE(run.is_discarded()) << file;
    EXPECT_EQ(run["scene"], "Desert1");
    EXPECT_EQ(run["screen"], nlohmann::json::array({1334, 750}));
    EXPECT_EQ(run["run"]["outcome"], "finish");
    EXPECT_EQ(run["run"]["coins"].size(), 3u);
    EXPECT_GT(run["run"]["path"].size(), 20u);
    for (const auto& s : run["steps"]) EXPECT_FALSE(s.contains("call")) << "a player only taps: " << s;

    test::GridrunExit r = test::runGridrun("--headless --replay " + file.string());
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST_F(Player, ADeathReplaysToTheDeathAndNothingElse) {
    dieInDesert5();
    ASSERT_TRUE(eng.trace().seen("death")) << "the level should kill a runner that runs right unbuilt";

    const fs::path file = leave();
    nlohmann::json run = readJson(file);
    ASSERT_FALSE(run.is_discarded());
    EXPECT_EQ(run["run"]["outcome"], "death");
    const nlohmann::json& last = run["steps"].back();
    // The whole array is compared, so a second event beside the death fails here too.
    EXPECT_EQ(last["expect"]["events"], nlohmann::json::array({"death"}));

    test::GridrunExit r = test::runGridrun("--headless --replay " + file.string());
    EXPECT_EQ(r.code, 0) << r.out;

    // Back in the build stage, the last run is drawn: from the start to where it died.
    const LastRunPath* path = eng.scene().findComponent<LastRunPath>();
    // leave() has loaded the level anew, so the component is looked up only now; no later step of
    // this test reloads the scene under the pointer.
    ASSERT_NE(path, nullptr) << "every level map carries the path";
    EXPECT_TRUE(path->showing());
    EXPECT_EQ(path->outcome(), "death");
    // Guarantees at least four gaps for the loop to measure, and a first dot for front() below.
    ASSERT_GE(path->dots().size(), 5u);
    for (size_t k = 1; k < path->dots().size(); ++k) {
        const Vec2 d = path->dots()[k] - path->dots()[k - 1];
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), path->dotSpacing, 0.02f) << "dot " << k;
    }
    const auto& pts = run["run"]["path"];
    EXPECT_NEAR(path->dots().front().x, pts.front()[0].get<float>(), 1e-4);
    EXPECT_NEAR(path->end().x, pts.back()[0].get<float>(), 1e-4);
    EXPECT_GT(path->end().x, path->dots().front().x + 2) << "it ran right";
    // No frame runs between the write and the check: showing() has to follow the stored setting at
    // once.
    eng.prefs().setInt("HideLastRunPath", 1);  // the settings' switch
    EXPECT_FALSE(path->showing());
    // Cleared before the run starts, or the hidden path below would prove nothing about the build
    // stage.
    eng.prefs().setInt("HideLastRunPath", 0);
    hold(ui("StartButton"), 2);
    frames(130);
    EXPECT_FALSE(path->showing()) << "only while building";

    // The same run told it finished is caught out: the replay really judges it.
    run["steps"].back()["expect"] = {{"events", {"finish"}}};
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // gridrun opens it.
    std::ofstream(folder / "lie.json") << run.dump();
    r = test::runGridrun("--headless --replay " + (folder / "lie.json").string());
    EXPECT_EQ(r.code, 1) << r.out;
}

TEST_F(Player, OnlyRunsThatReachedPlayAreKeptAndADamagedFileIsNoRun) {
    open("Desert1");
    frames(20);
    leave();
    EXPECT_FALSE(fs::exists(folder / "Desert1.json")) << "a visit that never started a run leaves nothing";

    RunRecorder& rec = eng.system<RunRecorder>();
    // SetUp removed the folder, and an ofstream does not create missing directories.
    fs::create_directories(folder);
    // One point more than a recording ever keeps.
    nlohmann::json longPath = {{"scene", "Desert1"}, {"steps", nlohmann::json::array()}};
    longPath["run"]["path"] = nlohmann::json::array();
    // The bound is inclusive: a limit of 3 would give n = 0, 1, 2, 3, four points.
    for (size_t n = 0; n <= RunRecorder::kMaxPathPoints; ++n)
        longPath["run"]["path"].push_back({0.1 * static_cast<double>(n), 0.0});
    // In order: JSON cut short, an empty file, valid JSON that is not an object, another level's
    // run under this level's name, and the overlong path.
    const std::vector<std::string> damaged = {
        "{\"scene\": \"Desert1\", \"steps\": [", "", "[1, 2]",
        "{\"scene\": \"Desert2\", \"steps\": [], \"run\": {\"path\": []}}", longPath.dump()};
    for (const std::string& damage : damaged) {
        // Opening truncates, so each damage replaces the one before.
        std::ofstream(folder / "Desert1.json") << damage;
        EXPECT_EQ(rec.lastRun("Desert1"), nullptr) << damage.substr(0, 80);
    }
    frames(10);
    hold(ui("StartButton"), 2);
    // Far fewer than the 125 or more frames other tests wait before steering, so the run is left
    // with neither finish nor death.
    frames(30);
    leave();
    // The same recorder answered null for the damaged files; it must now return the new run.
    const nlohmann::json* kept = rec.lastRun("Desert1");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ((*kept)["run"]["outcome"], "") << "left in the middle of the switch to play";
    EXPECT_EQ(readJson(folder / "Desert1.json"), *kept) << "the damaged file was written over";
}

}  // namespace
}  // namespace gr
