#pragma once
// A headless engine over the menus' fixture data (tests/flow/data: a build order of small scenes
// and one short sound), a file-backed store in a private folder, and helpers to load a scene from
// inline JSON and let game time pass.
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "support/Harness.h"

namespace gr::test {

class MenuFixture : public ::testing::Test, public Harness {
public:
    MenuFixture() : Harness(GRIDRUN_TESTS_ROOT "/flow/data") {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gridrun-menus-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) dir = tmpl;
        eng.setPrefs(std::make_unique<Prefs>(dir / "prefs.json"));
        eng.trace().setQuiet(true);
        std::string err;
        EXPECT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    }
    ~MenuFixture() override {
        // The engine is destroyed after this body and flushes its store then: move it off the folder first.
        eng.setPrefs(nullptr);
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    /// Loads `json` as the scene "Fixture" (not in the build order), after `store` values were set.
    void load(const std::string& json) { loadSceneJson("Fixture", nlohmann::json::parse(json)); }
    /// The object's own active flag, whatever its parents: the menus' checks are about what a screen
    /// switched on or off itself, often under a panel that is hidden at that moment.
    bool shown(const std::string& name) {
        SceneObject* o = find(name);
        return o && o->activeSelf();
    }
    /// The component on a named object; fails the test when either is missing.
    template <class T>
    T& comp(const std::string& name) {
        SceneObject* o = find(name);
        EXPECT_NE(o, nullptr) << name;
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    /// True when an error line containing `part` was traced.
    bool errorMentions(const std::string& part) {
        for (const auto& e : trace().events())
            if (e.name == "error" && e.detail.find(part) != std::string::npos) return true;
        return false;
    }
    Trace& trace() { return eng.trace(); }

    /// A click sound, a second sound and a transition with the trigger "Start", as scene objects
    /// "Click", "Error" and "Transition" (a JSON list body, to put before a scene's own objects).
    static std::string commonObjects() {
        return R"(
          { "name": "Click", "components": [ { "type": "AudioSource", "clip": "blip" } ] },
          { "name": "Error", "components": [ { "type": "AudioSource", "clip": "blip" } ] },
          { "name": "Transition", "components": [ { "type": "Animator", "parameters": { "Start": "trigger" },
                                                     "states": [ { "name": "open", "keep": true } ] } ] },)";
    }

    std::filesystem::path dir;
};

}  // namespace gr::test
