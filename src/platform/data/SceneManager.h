#pragma once
// Scenes by name and build index. Names reach the loader only from data/build-order.json.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/SceneHost.h"
#include "platform/data/Template.h"

namespace gr {

class Engine;
class Scene;
class SceneObject;

/// Owned by the Engine. Holds the active scene and the scene of objects kept across changes.
class SceneManager final : public SceneHost {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager() override;

    /// Reads data/build-order.json. Without it the build order is empty and only loadFromJson works.
    bool loadBuildOrder(std::string& error);
    /// Replaces the build order (tests).
    void setBuildOrder(std::vector<std::string> names) { order_ = std::move(names); }
    const std::vector<std::string>& buildOrder() const { return order_; }
    /// The build index of a scene name, or -1.
    int indexOf(const std::string& name) const;

    /// Asks for a scene change at the end of this frame. An unknown name is refused with an error
    /// line and false; the current scene keeps running.
    bool loadScene(const std::string& name);
    bool loadScene(int buildIndex);
    /// Loads at once (start-up, tests, the replay's "load"). False with `error`; the current scene stays.
    bool loadNow(const std::string& name, std::string& error);
    /// Loads a scene from a JSON document that is not in the data folder (tests, tools).
    bool loadFromJson(const std::string& name, const nlohmann::json& doc, std::string& error);
    bool hasPending() const { return !pending_.empty(); }
    /// Engine only: performs a requested change (end of frame).
    void applyPending() override;

    Scene& active() override { return *active_; }
    Scene& kept() override { return *kept_; }
    SceneManager& manager() override { return *this; }
    int activeBuildIndex() const;
    const std::string& activeName() const;
    /// Moves a root object (with its children) out of the active scene so that scene changes keep it.
    void keepAcrossScenes(SceneObject& o);
    TemplateLibrary& templates() { return templates_; }

private:
    bool replaceWith(const std::string& name, int index, const nlohmann::json& doc, const std::string& file,
                     std::string& error);
    Engine& engine_;
    std::vector<std::string> order_;
    std::string pending_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> kept_;
    TemplateLibrary templates_;
};

}  // namespace gr
