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
#include "support/Harness.h"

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

/// The shared test harness with one scene loaded from JSON text.
struct PhysicsWorldFixture : Harness {
    explicit PhysicsWorldFixture(const std::string& json) {
        eng.trace().setQuiet(true);
        loadSceneJson("Fixture", nlohmann::json::parse(json));
    }
    ContactProbe* probe(const std::string& name) { return comp<ContactProbe>(name); }
};

}  // namespace gr::test
