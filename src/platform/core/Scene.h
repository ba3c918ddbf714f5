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
    /// Visits the active objects in the same order until `f` returns true; that object is returned
    /// (nullptr when `f` never did). The searches by tag use it several times a frame.
    template <class F>
    SceneObject* findActive(F&& f) const {
        for (size_t i = 0; i < roots_.size(); ++i)
            if (SceneObject* o = findActiveIn(*roots_[i], f)) return o;
        return nullptr;
    }
    /// First active object carrying an enabled-or-not component of type T.
    template <class T>
    T* findComponent() const {
        T* found = nullptr;
        findActive([&](SceneObject& o) { return (found = o.getComponent<T>()) != nullptr; });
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
    // An inactive object's whole subtree is inactive, so the search does not go below it.
    template <class F>
    static SceneObject* findActiveIn(SceneObject& o, F& f) {
        if (!o.activeInHierarchy()) return nullptr;
        if (f(o)) return &o;
        for (size_t i = 0; i < o.children().size(); ++i)
            if (SceneObject* found = findActiveIn(*o.children()[i], f)) return found;
        return nullptr;
    }

    Runtime& runtime_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
};

}  // namespace gr
