#pragma once
// The headless engine every behaviour test drives: scenes loaded from JSON, frames of a fixed
// frame time, game time let pass, and objects looked up by name or path. Fixtures build on it
// with what their own area needs (a character, a level's taps, a menu's store).
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"

namespace gr::test {

class Harness {
public:
    /// An engine over `dataDir` (the game's data unless a fixture brings its own).
    explicit Harness(const std::filesystem::path& dataDir = GRIDRUN_DATA_DIR) : eng(EngineConfig{dataDir}) {}

    Engine eng;
    /// The frame time of frames(), runFor() and runGameTime(): the replay runner's 1/60 s unless a test sets another.
    double dt = 1.0 / 60;

    /// Loads `doc` as the scene `name`, which need not be in the build order; fails the test on bad data.
    void loadSceneJson(const std::string& name, const nlohmann::json& doc) {
        std::string err;
        ASSERT_TRUE(eng.scenes().loadFromJson(name, doc, err)) << err;
    }
    virtual ~Harness() = default;
    /// One frame of `dt`. A fixture whose frames run another way (as the window runs them, with a
    /// run being watched again in their place) overrides it, and every helper below follows.
    virtual void runFrame() { eng.frame(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runFrame();
    }
    /// Runs `seconds` of frames, rounded to whole frames (unscaled: a pause does not stop it).
    void runFor(double seconds) { frames(static_cast<int>(std::lround(seconds / dt))); }
    /// Runs frames until `seconds` of game time have passed (the time scale must not be 0).
    void runGameTime(double seconds) {
        const double end = time() + seconds - 1e-9;
        while (time() < end) runFrame();
    }
    /// Game time since the engine started.
    double time() { return eng.clock().time(); }

    /// The object of that name or path in the active scene, active or not; nullptr when there is none.
    SceneObject* find(const std::string& nameOrPath) { return eng.scene().findIncludingInactive(nameOrPath); }
    /// The object exists and is active together with all its parents.
    bool shown(const std::string& nameOrPath) {
        SceneObject* o = find(nameOrPath);
        return o && o->activeInHierarchy();
    }
    /// The T on that object, or nullptr.
    template <class T>
    T* comp(const std::string& nameOrPath) {
        SceneObject* o = find(nameOrPath);
        return o ? o->getComponent<T>() : nullptr;
    }
    Prefs& store() { return eng.prefs(); }
};

}  // namespace gr::test
