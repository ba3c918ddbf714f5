#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace gr {

class Runtime;

/// One loaded scene: owns every object in it. The Engine keeps the active scene and a scene of
/// objects kept across scene changes.
class Scene {
public:
    Scene(Runtime& runtime, std::string name, int buildIndex);
    /// Tears down every object (disabled and destroyed hooks) and frees them.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Runtime& runtime() const { return runtime_; }

    /// Creates an empty object. In a live scene it is live at once unless `holdHooks` (the loader
    /// holds them until references are resolved, then calls Runtime::goLive on the subtree).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr, bool holdHooks = false);
    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    /// First active object with this tag, in hierarchy order; nullptr when there is none.
    SceneObject* findWithTag(const std::string& tag) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    /// First active object with this name, or a path "Parent/Child" from a root.
    SceneObject* find(const std::string& nameOrPath) const;
    /// Like find, but inactive objects count too.
    SceneObject* findIncludingInactive(const std::string& nameOrPath) const;
    /// Visits every object, parents before children, roots in order.
    void forEachObject(const std::function<void(SceneObject&)>& f) const;
    /// First active object carrying an enabled-or-not component of type T.
    template <class T>
    T* findComponent() const {
        T* found = nullptr;
        forEachObject([&](SceneObject& o) {
            if (!found && o.activeInHierarchy()) found = o.getComponent<T>();
        });
        return found;
    }

    bool live() const { return live_; }
    /// Engine only: runs the created/enabled hooks of the whole scene once its references are resolved.
    void goLive();
    /// Engine only: moves a root object and its subtree into this scene (objects kept across scenes).
    void adopt(Scene& from, SceneObject& root);

private:
    friend class SceneObject;
    friend class Runtime;
    void addRoot(SceneObject* o);
    void removeRoot(SceneObject* o);
    std::unique_ptr<SceneObject> release(SceneObject* o);
    SceneObject* findImpl(const std::string& nameOrPath, bool includeInactive) const;

    Runtime& runtime_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
};

}  // namespace gr
