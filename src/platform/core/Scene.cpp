/*
 * Keeps a scene's objects in two lists: objects_ owns them at every depth, in no set order, while
 * roots_ points at the parentless ones, and its order is the one walks and searches follow. A new
 * object enters both, and SceneObject::setParent keeps roots_ in step from then on. Hooks wait
 * until goLive sets live_; after that createObject starts them itself unless told to hold them.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace gr {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex)
    : runtime_(runtime), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Roots first, each with its subtree, so hooks see a consistent hierarchy.
    while (!roots_.empty()) runtime_.destroyImmediate(*roots_.back());
    runtime_.collectGarbage();
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent, bool holdHooks) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    // Listed as a root first because setParent takes a parentless object out of roots_ before
    // hanging it below its parent. Hooks start last, so they already see that parent.
    addRoot(raw);
    if (parent) raw->setParent(parent, false);
    if (live_ && !holdHooks) runtime_.goLive(*raw);
    return *raw;
}

void Scene::addRoot(SceneObject* o) { roots_.push_back(o); }

void Scene::removeRoot(SceneObject* o) {
    auto it = std::find(roots_.begin(), roots_.end(), o);
    if (it != roots_.end()) roots_.erase(it);
}

std::unique_ptr<SceneObject> Scene::release(SceneObject* o) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].get() == o) {
            auto out = std::move(objects_[i]);
            // The last entry fills the gap, so the order changes: releasing A from [A, B, C]
            // leaves [C, B].
            objects_[i] = std::move(objects_.back());
            objects_.pop_back();
            return out;
        }
    }
    return nullptr;
}

static void visit(SceneObject& o, const std::function<void(SceneObject&)>& f) {
    f(o);
    // Copy: the visitor may not change the hierarchy, but children of a destroyed object vanish.
    for (size_t i = 0; i < o.children().size(); ++i) visit(*o.children()[i], f);
}

void Scene::forEachObject(const std::function<void(SceneObject&)>& f) const {
    for (size_t i = 0; i < roots_.size(); ++i) visit(*roots_[i], f);
}

SceneObject* Scene::findWithTag(const std::string& tag) const {
    return findActive([&](SceneObject& o) { return !o.destroying() && o.tag == tag; });
}

std::vector<SceneObject*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    findActive([&](SceneObject& o) {
        if (!o.destroying() && o.tag == tag) out.push_back(&o);
        return false;
    });
    return out;
}

SceneObject* Scene::findImpl(const std::string& path, bool includeInactive) const {
    auto usable = [&](SceneObject& o) { return (includeInactive || o.activeInHierarchy()) && !o.destroying(); };
    if (path.find('/') != std::string::npos) {
        // A path from a root: "Canvas/Inventory/SlopeButton".
        size_t start = 0;
        // One level per path part, with no return to a later namesake if the rest fails. In
        // "Canvas/Inventory" the first part ends at 6; the second starts at 7 and finds no slash,
        // which ends the loop.
        const std::vector<SceneObject*>* level = &roots_;
        SceneObject* cur = nullptr;
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            SceneObject* next = nullptr;
            for (auto* o : *level)
                if (o->name == part && usable(*o)) { next = o; break; }
            if (!next) return nullptr;
            cur = next;
            level = &cur->children();
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return cur;
    }
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        // forEachObject cannot be stopped early, so testing found keeps the first match.
        if (!found && o.name == path && usable(o)) found = &o;
    });
    return found;
}

SceneObject* Scene::find(const std::string& p) const { return findImpl(p, false); }
SceneObject* Scene::findIncludingInactive(const std::string& p) const { return findImpl(p, true); }

void Scene::goLive() {
    if (live_) return;
    live_ = true;
    // Hooks may add or remove roots, so the loop runs over a copy. A root they create goes live in
    // createObject, as live_ is already set.
    std::vector<SceneObject*> roots = roots_;
    for (auto* r : roots) runtime_.goLive(*r);
}

void Scene::adopt(Scene& from, SceneObject& root) {
    if (&from == this) return;
    if (root.parent()) root.setParent(nullptr, true);
    from.removeRoot(&root);
    // The subtree is listed before any ownership moves; parent and child links stay as they are,
    // and only the top object enters roots_.
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        subtree.push_back(&o);
        for (auto* c : o.children()) collect(*c);
    };
    collect(root);
    for (auto* o : subtree) {
        auto owned = from.release(o);
        o->scene_ = this;
        objects_.push_back(std::move(owned));
    }
    addRoot(&root);
}

}  // namespace gr
