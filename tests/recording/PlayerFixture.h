#pragma once
// A player at a window of an odd size, as the recording tests play the shipped levels: taps held for
// a few frames as fingers hold them, UI buttons pressed where they are on screen.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/replay/RunPlayback.h"
#include "platform/replay/RunRecorder.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiRect.h"
#include "support/Harness.h"

namespace gr {

namespace fs = std::filesystem;

/// A player at a window of an odd size: taps are held for a few frames, as fingers hold them.
class Player : public ::testing::Test, public test::Harness {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("gridrun-runs-test-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        eng.screen() = Screen{1334, 750};
        eng.system<RunRecorder>().setFolder(folder);
        std::string error;
        ASSERT_TRUE(eng.scenes().loadBuildOrder(error)) << error;
        eng.prefs().setInt("Coins", 12);  // from other levels
    }
    void open(const std::string& level) {
        // The level's tutorial was closed on an earlier visit.
        eng.prefs().setInt(level + "Tutorial", 1);
        std::string error;
        ASSERT_TRUE(eng.scenes().loadNow(level, error)) << error;
    }
    void TearDown() override {
        // The engine outlives this fixture's body and flushes its store then: keep it off the folder.
        eng.setPrefs(std::make_unique<Prefs>());
        fs::remove_all(folder);
    }

    /// Game frames as the window runs them: a run being watched again plays in their place.
    void runFrame() override { eng.system<RunPlayback>().runFrame(eng, dt); }
    void hold(Vec2 px, int forFrames) {
        eng.input().pressPointer(px);
        frames(forFrames);
        eng.input().releasePointer(px);
        frames(1);
    }
    Vec2 ui(const std::string& name) {
        SceneObject* o = find(name);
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
    /// Desert1 finished with all three coins: the build placed by taps, the run steered with the
    /// on-screen button held down.
    void finishDesert1() {
        open("Desert1");
        frames(40);
        place("SlopBut", -3.5f, -2.5f);
        place("JumperBut", 0.5f, -1.5f);
        place("JumperBut", -8.5f, -2.5f);
        hold(ui("StartButton"), 9);
        frames(125);
        const Vec2 right = ui("RightButton");
        eng.input().pressPointer(right);
        for (int k = 0; k < 700 && !eng.trace().seen("finish"); ++k) frames(1);
        frames(20);
        eng.input().releasePointer(right);  // the finish has hidden it
        frames(60);
    }
    /// Desert5 run unbuilt, steered by keys: running right ends in the first hazard.
    void dieInDesert5() {
        open("Desert5");
        frames(30);
        hold(ui("StartButton"), 2);
        frames(130);
        eng.input().setAxisSource("Horizontal", "keys", 1.0f);
        for (int k = 0; k < 900 && !eng.trace().seen("death"); ++k) frames(1);
        eng.input().setAxisSource("Horizontal", "keys", 0.0f);
        frames(40);
    }
    /// Leaves the level (as a restart would), which keeps its run; returns the kept file.
    fs::path leave() {
        const std::string level = eng.scenes().activeName();
        std::string error;
        EXPECT_TRUE(eng.scenes().loadNow(level, error)) << error;
        return folder / (level + ".json");
    }

    fs::path folder;
};

inline nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace gr
