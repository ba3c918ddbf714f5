#pragma once
// A small engine with a scene from inline JSON, pointer helpers in canvas coordinates, and a
// behaviour that records the calls the UI makes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/UiGeometry.h"

namespace gr::test {

/// Records what buttons and sliders call on it.
class UiProbe : public Behaviour {
public:
    std::vector<std::string> calls;   ///< "click", "arg:N", "name:S", "value:V" in call order
    std::vector<float> values;        ///< every value handed to Value
    int pressesSeen = 0;              ///< frames in which game code saw the primary pointer's press
    void Click() { calls.push_back("click"); }
    void ClickArg(int n) { calls.push_back("arg:" + std::to_string(n)); }
    void Name(const std::string& s) { calls.push_back("name:" + s); }
    void Value(float v) {
        values.push_back(v);
        calls.push_back("value");
    }
    void onUpdate() override;
};

class UiFixture : public ::testing::Test {
public:
    explicit UiFixture(bool headless = true) : eng(EngineConfig{GRIDRUN_DATA_DIR, headless}) {}

    void load(const std::string& json) {
        std::string err;
        ASSERT_TRUE(eng.scenes().loadFromJson("Fixture", nlohmann::json::parse(json), err)) << err;
    }
    SceneObject* obj(const std::string& name) { return eng.scene().findIncludingInactive(name); }
    UiProbe& probe() { return *obj("Probe")->getComponent<UiProbe>(); }
    /// Screen pixels of a canvas point.
    Vec2 at(float cx, float cy) { return CanvasViewport::forScreen().toPixels({cx, cy}); }
    void frame() { eng.frame(1.0 / 60); }
    void press(Vec2 p) { eng.input().pressPointer(p); frame(); }
    void move(Vec2 p) { eng.input().movePointer(p); frame(); }
    void release(Vec2 p) { eng.input().releasePointer(p); frame(); }
    void tap(Vec2 p) { press(p); release(p); }

    Engine eng;
};

/// A canvas with `children` (a JSON array body) and an object "Probe" carrying a UiProbe.
std::string canvasScene(const std::string& children, const std::string& moreObjects = "");

}  // namespace gr::test
