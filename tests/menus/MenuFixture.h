#pragma once
// A headless engine over the menus' fixture data (tests/menus/data: a build order of small scenes
// and one short sound), a file-backed store in a private folder, and helpers to load a scene from
// inline JSON and let game time pass.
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

namespace gr::test {

class MenuFixture : public ::testing::Test {
public:
    MenuFixture();
    ~MenuFixture() override;

    /// Loads `json` as the scene "Fixture" (not in the build order), after `store` values were set.
    void load(const std::string& json);
    /// The object of that name in the active scene, active or not.
    SceneObject* obj(const std::string& name) { return eng.scene().findIncludingInactive(name); }
    bool shown(const std::string& name) {
        SceneObject* o = obj(name);
        return o && o->activeSelf();
    }
    template <class T>
    T& comp(const std::string& name) {
        SceneObject* o = obj(name);
        EXPECT_NE(o, nullptr) << name;
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    void frame() { eng.frame(1.0 / 60); }
    /// Runs whole frames for `s` seconds of game time.
    void run(double s) {
        for (long i = std::lround(s * 60); i > 0; --i) frame();
    }
    Prefs& store() { return eng.prefs(); }
    /// True when an error line containing `part` was traced.
    bool errorMentions(const std::string& part);
    Trace& trace() { return eng.trace(); }

    /// A click sound, a second sound and a transition with the trigger "Start", as scene objects
    /// "Click", "Error" and "Transition" (a JSON list body, to put before a scene's own objects).
    static std::string commonObjects();

    std::filesystem::path dir;
    Engine eng;
};

}  // namespace gr::test
