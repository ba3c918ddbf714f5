#pragma once
// Builds scene objects from their JSON description (scene files and templates).
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/data/LoadContext.h"
#include "platform/data/Template.h"

namespace gr {

class Scene;

/// Builds objects without running hooks; references are queued on the context.
class SceneBuilder {
public:
    explicit SceneBuilder(LoadContext& ctx) : ctx_(ctx) {}
    /// Builds one object entry with its components and children. nullptr with `error` on bad data.
    SceneObject* build(const nlohmann::json& entry, SceneObject* parent, std::string& error);
    /// Builds the root of a template instance: names inside it resolve within it first.
    SceneObject* buildInstance(const nlohmann::json& tree, SceneObject* parent, std::string& error);
    /// Builds every entry of a scene document's "objects".
    bool buildScene(const nlohmann::json& doc, std::string& error);

private:
    bool applyObjectKeys(SceneObject& o, const nlohmann::json& entry, bool isTemplateInstance, std::string& error);
    bool buildComponent(SceneObject& o, const nlohmann::json& entry, std::string& error);
    bool applyFields(Component& c, const std::string& typeName, const nlohmann::json& entry, std::string& error);
    bool applyOverrides(SceneObject& root, const nlohmann::json& overrides, std::string& error);
    LoadContext& ctx_;
    int depth_ = 0;
    bool instanceRoot_ = false;
};

/// Creates a live copy of a template in the active scene at `position` with `rotation`.
/// nullptr (and an error line in the log) when the template is broken.
SceneObject* instantiateTemplate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
/// Creates a live copy of a scene object, field by field as its types registered them.
SceneObject* cloneObject(SceneObject& source, Vec3 position, Quat rotation, SceneObject* parent = nullptr);

}  // namespace gr
