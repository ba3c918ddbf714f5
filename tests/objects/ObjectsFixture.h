#pragma once
// A small world for the hazard and build-object tests: loads a fixture scene (from this folder or
// inline JSON) into a fresh engine and steps it with a chosen frame time.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "support/Harness.h"

namespace gr::test {

/// A behaviour that does nothing: an owner for sequences in tests.
struct Owner : Behaviour {};

struct World : Harness {

    /// Loads tests/objects/fixtures/<file>; fails the test on bad data.
    void loadFixture(const std::string& file) {
        std::ifstream in(std::string(GRIDRUN_TEST_DIR) + "/fixtures/" + file);
        ASSERT_TRUE(in) << "missing fixture " << file;
        std::stringstream ss;
        ss << in.rdbuf();
        loadJson(ss.str());
    }
    void loadJson(const std::string& text) { loadSceneJson("Fixture", nlohmann::json::parse(text)); }
    /// Every live object of the active scene carrying a T.
    template <class T>
    std::vector<T*> all() {
        std::vector<T*> out;
        eng.scene().forEachObject([&](SceneObject& o) {
            if (o.alive())
                if (T* t = o.getComponent<T>()) out.push_back(t);
        });
        return out;
    }
    size_t countTagged(const std::string& tag) { return eng.scene().findAllWithTag(tag).size(); }
    /// A copy of the data template `name` at `at`.
    SceneObject* spawn(const std::string& name, Vec3 at) {
        std::string err;
        Prefab p;
        p.tmpl = eng.scenes().templates().get(name, err);
        EXPECT_TRUE(p.tmpl) << err;
        return p.tmpl ? instantiate(p, at) : nullptr;
    }
};

}  // namespace gr::test
