#pragma once
// A small world for physics tests: an engine, a scene from inline JSON, and a behaviour that
// records every contact and press it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/GameApi.h"
#include "platform/data/SceneManager.h"

namespace gr::test {

/// Records contacts as "+T Other" / "-C Other" (begin or end, trigger or collision) and presses
/// as "down" / "up". Optional reactions let a case destroy or switch things inside a hook.
class ContactProbe : public Behaviour {
public:
    std::vector<std::string> log;
    /// Called after recording, inside the hook.
    std::function<void(ContactProbe&, const Contact&, const std::string& what)> react;

    void onCollisionBegin(const Contact& c) override { note("+C", c); }
    void onCollisionEnd(const Contact& c) override { note("-C", c); }
    void onTriggerBegin(const Contact& c) override { note("+T", c); }
    void onTriggerEnd(const Contact& c) override { note("-T", c); }
    void onPointerDown() override { log.push_back("down"); }
    void onPointerUp() override { log.push_back("up"); }
    int count(const std::string& entry) const {
        int n = 0;
        for (auto& e : log) n += e == entry;
        return n;
    }

private:
    void note(const char* kind, const Contact& c) {
        std::string what = std::string(kind) + " " + (c.other ? c.other->name : std::string("?"));
        log.push_back(what);
        if (react) react(*this, c, what);
    }
};

/// An engine with one scene loaded from JSON text.
struct PhysicsWorldFixture {
    Engine engine{EngineConfig{GRIDRUN_DATA_DIR}};
    static constexpr double kFrame = 1.0 / 60;

    explicit PhysicsWorldFixture(const std::string& json) {
        engine.trace().setQuiet(true);
        std::string err;
        bool ok = engine.scenes().loadFromJson("Fixture", nlohmann::json::parse(json), err);
        EXPECT_TRUE(ok) << err;
    }
    SceneObject* obj(const std::string& name) { return engine.scene().findIncludingInactive(name); }
    template <class T>
    T* comp(const std::string& name) {
        SceneObject* o = obj(name);
        return o ? o->getComponent<T>() : nullptr;
    }
    ContactProbe* probe(const std::string& name) { return comp<ContactProbe>(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
};

}  // namespace gr::test
