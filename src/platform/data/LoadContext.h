#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace gr {

class Scene;
class TemplateLibrary;

/// What a field reader needs while a scene or template is being built: where we are (for errors),
/// how to find other objects, and the references to resolve once every object exists.
class LoadContext {
public:
    LoadContext(Scene& scene, TemplateLibrary& templates, std::string file)
        : scene_(scene), templates_(templates), file_(std::move(file)) {}

    Scene& scene() const { return scene_; }
    TemplateLibrary& templates() const { return templates_; }
    const std::string& file() const { return file_; }
    /// The field being read. A scene reads thousands of fields, so it is kept as references and
    /// spelt out by where() only for a message or a deferred reference.
    struct FieldPlace {
        const SceneObject* object = nullptr;
        const std::string* component = nullptr;
        const std::string* field = nullptr;
    };
    FieldPlace place;
    /// "object 'Map': component 'BuildStageScript': field 'slopesAmount'" while reading that field,
    /// empty between fields.
    std::string where() const;
    /// Names are looked up in this subtree first (a template instance), then in the whole scene.
    SceneObject* scope = nullptr;

    /// Queues work that must wait until every object exists (reference resolution).
    void defer(std::function<bool(std::string& error)> fn) { deferred_.push_back({std::move(fn), where(), scope}); }
    /// Queues a check that must wait until every reference is resolved (a required field).
    void checkAtEnd(std::function<bool(std::string& error)> fn) { checks_.push_back({std::move(fn), where(), scope}); }
    /// Runs the queued work, then the checks; stops at the first failure with "where: error" in `error`.
    bool resolveDeferred(std::string& error);

    /// An object by name or "A/B/C" path, inactive ones included. Ambiguous or missing names fail.
    SceneObject* findObject(const std::string& nameOrPath, std::string& error) const;

private:
    struct Deferred {
        std::function<bool(std::string&)> fn;
        std::string where;
        SceneObject* scope;
    };
    Scene& scene_;
    TemplateLibrary& templates_;
    std::string file_;
    std::vector<Deferred> deferred_;
    std::vector<Deferred> checks_;
};

/// "object 'Parent/Child'": an object by its path, as load errors name it.
std::string objectLabel(const SceneObject& o);

/// Source-to-copy object mapping used when a live object is copied: references that point inside
/// the copied subtree are redirected to the copies.
class CopyContext {
public:
    std::map<const SceneObject*, SceneObject*> map;
    SceneObject* remap(SceneObject* src) const {
        auto it = map.find(src);
        return it == map.end() ? src : it->second;
    }
    Component* remap(Component* src) const;
};

}  // namespace gr
