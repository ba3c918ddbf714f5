#pragma once
// A headless engine running the build stage fixture level (BuildFixture.json in this folder), with
// the game's data (templates, sprites, sounds) and a fresh in-memory store.
//
// The engine's data folder is a temporary copy of the game's: the same templates, sprites and
// sounds, and a scenes folder whose only scene is the fixture, so restarts and replays load it by
// name exactly as they load a shipped level.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "build/BuildStageScript.h"
#include "platform/core/Engine.h"
#include "support/Harness.h"
#include "platform/core/SceneObject.h"
#include "platform/replay/Replay.h"

namespace gr::test {

/// The fixture document as it stands in the tests folder.
nlohmann::json buildFixtureDoc();
/// The BuildStageScript entry of a fixture document, to change its fields before loading.
nlohmann::json& controllerData(nlohmann::json& doc);
/// Removes the object of that name (at any depth) from a fixture document.
void removeObject(nlohmann::json& doc, const std::string& name);

class BuildWorld : public Harness {
public:
    static constexpr const char* kScene = "BuildFixture";

    /// Loads `scene` (the fixture unless given) and runs the first frame, so set-up has run.
    /// `prefs` are written to the store before the load, typed as replays type them.
    explicit BuildWorld(const nlohmann::json& scene = buildFixtureDoc(),
                        const nlohmann::json& prefs = nlohmann::json::object());
    ~BuildWorld();

    /// Tries to load `scene` as the level and returns why it failed ("" when it loaded).
    static std::string loadError(const nlohmann::json& scene);

    /// The controller of the running level.
    BuildStageScript& bs();
    /// An object of the running level by name or path, inactive ones included; fails the test when absent.
    SceneObject& obj(const std::string& name);
    /// A tap at a world point through the main camera: pressed on one frame, released on the next.
    void tapWorld(float x, float y);
    /// A whole placement as the player makes it: open the inventory, choose the kind, the press
    /// that starts the placing mode, the press that places.
    void place(const std::string& kindButton, float x, float y);
    /// A portal pair: the first portal by place(), the second by one more tap.
    void placePair(float x1, float y1, float x2, float y2);
    /// A press at a world point held still for about `seconds`, then released.
    void holdWorld(float x, float y, double seconds);
    /// A tap in the middle of a UI element.
    void tapUi(const std::string& name);
    /// What the level manager's restart does: save the build, then reload the level by name.
    void restart();
    /// Runs a replay document against this engine's data (the scene defaults to the fixture).
    ReplayOutcome replay(nlohmann::json doc);

    /// The placed build: the children of the build objects' parent, in order.
    SceneObject& buildParent() { return obj("BuildParent"); }
    /// The text of a counter.
    std::string counter(const std::string& name);

private:
    void tapScreen(Vec2 px);
};

}  // namespace gr::test
