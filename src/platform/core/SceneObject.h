#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace gr {

class Scene;

/// A scene object: name, tag, layer, active flag, transform, components and children.
/// Owned by its Scene (all objects of a scene, at every depth); children keep their order here.
class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs the created/enabled hooks of the subtree; deactivating runs the disabled hooks.
    void setActive(bool active);
    /// Marked for destruction (still reachable until the end of the frame, or gone already).
    bool destroying() const { return destroying_; }

    SceneObject* parent() const { return parent_; }
    /// Re-parents; by default the world position, rotation and scale stay as they are.
    void setParent(SceneObject* newParent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index`, or nullptr when out of range.
    SceneObject* child(int index) const;
    const std::vector<SceneObject*>& children() const { return children_; }
    /// Depth-first search of the subtree below (not including this object), by name.
    SceneObject* findChild(const std::string& name) const;

    /// Adds a component of type T; its hooks start as the object's state allows.
    template <class T>
    T* addComponent() {
        auto c = std::make_unique<T>();
        T* raw = addBehaviourHooks(c.get());
        attach(std::move(c));
        return raw;
    }
    /// Adds an already built component (the registry's factories use this).
    Component* attach(std::unique_ptr<Component> c);
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && c->alive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && c->alive()) out.push_back(t);
        return out;
    }
    /// This object first, then its subtree depth-first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Engine only: hooks are held back until the object is live (after load or instantiation).
    bool live() const { return live_; }

private:
    friend class Scene;
    friend class Runtime;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (auto* ch : children_) ch->collectInChildren(out, includeInactive);
    }
    void refreshActive(bool parentActive);

    Scene* scene_;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false;
    bool destroying_ = false;
};

// Inline: every frame's walks ask them of every component.
inline Transform& Component::transform() const { return owner_->transform(); }
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && alive() && owner_ && owner_->activeInHierarchy() && !owner_->destroying();
}

/// Shows (activates) or hides an object that scene data may leave empty; an empty or stale
/// reference does nothing. Game thread.
inline void setShown(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* x = o.get()) x->setActive(shown);
}

}  // namespace gr
