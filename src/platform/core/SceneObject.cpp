/*
 * Maintains the object tree and the active state derived from it. Each change of flag or parent
 * ends in refreshActive, which caches the result in activeInHierarchy_ and tells the Runtime about
 * live objects whose state flipped. The parent's children_, or the scene's roots_, must list an
 * object exactly once, and setParent moves it between them.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace gr {

SceneObject::SceneObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}

SceneObject::~SceneObject() {
    components_.clear();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroying_;
    if (now != activeInHierarchy_) {
        // Stored before the Runtime is told, so hooks read the new state. Setting a child active
        // below an inactive parent leaves this false and reports nothing.
        activeInHierarchy_ = now;
        if (live_) scene_->runtime().activeChanged(*this);
    }
    // Children copied: hooks may re-parent or destroy.
    std::vector<SceneObject*> kids = children_;
    for (auto* c : kids)
        if (c->parent_ == this) c->refreshActive(activeInHierarchy_);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    assert(!newParent || &newParent->scene() == scene_);
    // World values are read while the old parent still applies; after the move they could not be
    // recovered.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        scene_->removeRoot(this);
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    else scene_->addRoot(this);
    transform_.touched();  // world values kept from the old parent are stale from here
    if (keepWorld) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3{1, 1, 1};
        // Local scale is world scale over the parent's: 2 under a parent of 4 becomes 0.5. A zero
        // parent scale leaves the value undivided.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        transform_.setLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index];
}

// A match deep below an earlier child wins over a direct child that comes later; inactive objects
// count too.
SceneObject* SceneObject::findChild(const std::string& n) const {
    for (auto* c : children_) {
        if (c->name == n) return c;
        if (auto* d = c->findChild(n)) return d;
    }
    return nullptr;
}

Component* SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    scene_->runtime().componentAttached(*raw);
    return raw;
}

}  // namespace gr
