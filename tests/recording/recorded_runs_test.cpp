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

#include "../common/RunGridrun.h"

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

namespace fs = std::filesystem;

namespace gr {
namespace {

/// A player at a window of an odd size: taps are held for a few frames, as fingers hold them.
class Player : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("gridrun-runs-test-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        EngineConfig config;
        config.dataDir = GRIDRUN_DATA_DIR;
        eng = std::make_unique<Engine>(config);
        eng->screen() = Screen{1334, 750};
        eng->system<RunRecorder>().setFolder(folder);
        std::string error;
        ASSERT_TRUE(eng->scenes().loadBuildOrder(error)) << error;
        eng->prefs().setInt("Coins", 12);  // from other levels
    }
    void open(const std::string& level) {
        // The level's tutorial was closed on an earlier visit.
        eng->prefs().setInt(level + "Tutorial", 1);
        std::string error;
        ASSERT_TRUE(eng->scenes().loadNow(level, error)) << error;
    }
    void TearDown() override {
        eng.reset();
        fs::remove_all(folder);
    }

    void frames(int n) {
        for (int k = 0; k < n; ++k) eng->frame(1.0 / 60);
    }
    void hold(Vec2 px, int forFrames) {
        eng->input().pressPointer(px);
        frames(forFrames);
        eng->input().releasePointer(px);
        frames(1);
    }
    Vec2 ui(const std::string& name) {
        SceneObject* o = eng->scene().findIncludingInactive(name);
        EXPECT_TRUE(o && o->activeInHierarchy()) << name << " is not on screen";
        if (!o) return {};
        const UiBox box = uiBox(*o);
        return CanvasViewport::forScreen().toPixels({(box.x0 + box.x1) * 0.5f, (box.y0 + box.y1) * 0.5f});
    }
    Vec2 world(float x, float y) { return Camera::main()->worldToScreen(Vec3{x, y, 0}); }
    void place(const std::string& kindButton, float x, float y) {
        hold(ui("InvButton"), 4);
        frames(3);
        hold(ui(kindButton), 7);
        frames(2);
        hold(world(0, 4.5f), 3);  // the first press starts the placing mode
        frames(5);
        hold(world(x, y), 5);
        frames(4);
    }
    /// Leaves the level (as a restart would), which keeps its run; returns the kept file.
    fs::path leave() {
        const std::string level = eng->scenes().activeName();
        std::string error;
        EXPECT_TRUE(eng->scenes().loadNow(level, error)) << error;
        return folder / (level + ".json");
    }

    fs::path folder;
    std::unique_ptr<Engine> eng;
};

nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST_F(Player, AFinishedRunReplaysToTheFinish) {
    open("Desert1");
    frames(40);
    place("SlopBut", -3.5f, -2.5f);
    place("JumperBut", 0.5f, -1.5f);
    place("JumperBut", -8.5f, -2.5f);
    hold(ui("StartButton"), 9);
    frames(125);
    // Steering with the on-screen button, held the whole run.
    const Vec2 right = ui("RightButton");
    eng->input().pressPointer(right);
    for (int k = 0; k < 700 && !eng->trace().seen("finish"); ++k) frames(1);
    ASSERT_TRUE(eng->trace().seen("finish"));
    frames(20);
    eng->input().releasePointer(right);  // the finish has hidden it
    frames(60);

    const fs::path file = leave();
    nlohmann::json run = readJson(file);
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
    open("Desert5");
    frames(30);
    hold(ui("StartButton"), 2);
    frames(130);
    // Keys this time; without a build, running right ends in the first hazard.
    eng->input().setAxisSource("Horizontal", "keys", 1.0f);
    for (int k = 0; k < 900 && !eng->trace().seen("death"); ++k) frames(1);
    ASSERT_TRUE(eng->trace().seen("death")) << "the level should kill a runner that runs right unbuilt";
    eng->input().setAxisSource("Horizontal", "keys", 0.0f);
    frames(40);

    const fs::path file = leave();
    nlohmann::json run = readJson(file);
    ASSERT_FALSE(run.is_discarded());
    EXPECT_EQ(run["run"]["outcome"], "death");
    const nlohmann::json& last = run["steps"].back();
    EXPECT_EQ(last["expect"]["events"], nlohmann::json::array({"death"}));

    test::GridrunExit r = test::runGridrun("--headless --replay " + file.string());
    EXPECT_EQ(r.code, 0) << r.out;

    // Back in the build stage, the last run is drawn: from the start to where it died.
    const LastRunPath* path = eng->scene().findComponent<LastRunPath>();
    ASSERT_NE(path, nullptr) << "every level map carries the path";
    EXPECT_TRUE(path->showing());
    EXPECT_EQ(path->outcome(), "death");
    ASSERT_GE(path->dots().size(), 5u);
    for (size_t k = 1; k < path->dots().size(); ++k) {
        const Vec2 d = path->dots()[k] - path->dots()[k - 1];
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), path->dotSpacing, 0.02f) << "dot " << k;
    }
    const auto& pts = run["run"]["path"];
    EXPECT_NEAR(path->dots().front().x, pts.front()[0].get<float>(), 1e-4);
    EXPECT_NEAR(path->end().x, pts.back()[0].get<float>(), 1e-4);
    EXPECT_GT(path->end().x, path->dots().front().x + 2) << "it ran right";
    eng->prefs().setInt("HideLastRunPath", 1);  // the settings' switch
    EXPECT_FALSE(path->showing());
    eng->prefs().setInt("HideLastRunPath", 0);
    hold(ui("StartButton"), 2);
    frames(130);
    EXPECT_FALSE(path->showing()) << "only while building";

    // The same run told it finished is caught out: the replay really judges it.
    run["steps"].back()["expect"] = {{"events", {"finish"}}};
    std::ofstream(folder / "lie.json") << run.dump();
    r = test::runGridrun("--headless --replay " + (folder / "lie.json").string());
    EXPECT_EQ(r.code, 1) << r.out;
}

TEST_F(Player, OnlyRunsThatReachedPlayAreKeptAndADamagedFileIsNoRun) {
    open("Desert1");
    frames(20);
    leave();
    EXPECT_FALSE(fs::exists(folder / "Desert1.json")) << "a visit that never started a run leaves nothing";

    RunRecorder& rec = eng->system<RunRecorder>();
    fs::create_directories(folder);
    for (const char* damage : {"{\"scene\": \"Desert1\", \"steps\": [", "", "[1, 2]",
                               "{\"scene\": \"Desert2\", \"steps\": [], \"run\": {\"path\": []}}"}) {
        std::ofstream(folder / "Desert1.json") << damage;
        EXPECT_EQ(rec.lastRun("Desert1"), nullptr) << damage;
    }
    frames(10);
    hold(ui("StartButton"), 2);
    frames(30);
    leave();
    const nlohmann::json* kept = rec.lastRun("Desert1");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ((*kept)["run"]["outcome"], "") << "left in the middle of the switch to play";
    EXPECT_EQ(readJson(folder / "Desert1.json"), *kept) << "the damaged file was written over";
}

}  // namespace
}  // namespace gr
