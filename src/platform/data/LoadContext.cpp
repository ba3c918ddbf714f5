/*
 * Finds scene objects by name or path, runs the work queued while fields were read, and maps
 * components to their copies. Field readers queue lookups with the place and scope of that moment;
 * resolveDeferred later restores the scope, runs each lookup, and starts the checks once all
 * lookups have succeeded. The first failure ends the run and is reported with its recorded place.
 */
#include "platform/data/LoadContext.h"

#include "platform/core/Scene.h"

namespace gr {

std::string objectLabel(const SceneObject& o) {
    std::string path = o.name;
    for (SceneObject* p = o.parent(); p; p = p->parent()) path = p->name + "/" + path;
    return "object '" + path + "'";
}

// Testing the object alone is enough only while place is set as a whole: component and field are
// dereferenced without a test of their own.
std::string LoadContext::where() const {
    if (!place.object) return {};
    return objectLabel(*place.object) + ": component '" + *place.component + "': field '" + *place.field + "'";
}

bool LoadContext::resolveDeferred(std::string& error) {
    // Resolution may queue more work (rare); index loop.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        Deferred d = std::move(deferred_[i]);  // the call may queue more and move the list
        SceneObject* saved = scope;
        // findObject reads scope, so the lookup must run with the subtree that was current when it
        // was queued, not the one current now.
        scope = d.scope;
        std::string err;
        bool ok = d.fn(err);
        scope = saved;
        if (!ok) {
            error = d.where.empty() ? err : d.where + ": " + err;
            return false;
        }
    }
    deferred_.clear();
    // The checks see the finished data: every reference resolved, every override applied.
    for (size_t i = 0; i < checks_.size(); ++i) {
        std::string err;
        if (!checks_[i].fn(err)) {
            error = checks_[i].where.empty() ? err : checks_[i].where + ": " + err;
            checks_.clear();
            return false;
        }
    }
    checks_.clear();
    return true;
}

namespace {
void collectByName(SceneObject& o, const std::string& name, std::vector<SceneObject*>& out) {
    if (o.name == name) out.push_back(&o);
    for (auto* c : o.children()) collectByName(*c, name, out);
}

// Matches one path part per level and takes the first child of that name without backtracking. For
// "A/B" it finds "A" in start, then looks for "B" among that object's children.
SceneObject* walkPath(const std::vector<SceneObject*>& start, const std::string& path) {
    const std::vector<SceneObject*>* level = &start;
    SceneObject* cur = nullptr;
    size_t pos = 0;
    while (true) {
        size_t end = path.find('/', pos);
        std::string part = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        SceneObject* next = nullptr;
        for (auto* o : *level)
            if (o->name == part) { next = o; break; }
        if (!next) return nullptr;
        cur = next;
        level = &cur->children();
        if (end == std::string::npos) return cur;
        pos = end + 1;
    }
}
}  // namespace

SceneObject* LoadContext::findObject(const std::string& name, std::string& error) const {
    if (name.empty()) {
        error = "empty object name";
        return nullptr;
    }
    if (name.find('/') != std::string::npos) {
        SceneObject* hit = nullptr;
        // Paths start at the children of scope, so they leave out its own name, whereas the plain
        // name search below includes scope itself.
        if (scope) hit = walkPath(scope->children(), name);
        if (!hit) hit = walkPath(scene_.roots(), name);
        if (!hit) error = "no object at path '" + name + "'";
        return hit;
    }
    std::vector<SceneObject*> found;
    if (scope) {
        collectByName(*scope, name, found);
        // A single match inside scope wins even if the wider scene repeats the name; with no
        // match, found is still empty for the scene search.
        if (found.size() == 1) return found[0];
        if (found.size() > 1) {
            error = "object name '" + name + "' is ambiguous inside '" + scope->name + "'; use a path";
            return nullptr;
        }
    }
    for (auto* r : scene_.roots()) collectByName(*r, name, found);
    if (found.size() == 1) return found[0];
    error = found.empty() ? "no object named '" + name + "'"
                          : "object name '" + name + "' is ambiguous; use a path like 'Parent/" + name + "'";
    return nullptr;
}

// Pairs components by index, so a copy must hold its components in the source's order: the one at
// index 2 maps to index 2 of the copy. Components of objects outside the map come back unchanged.
Component* CopyContext::remap(Component* src) const {
    if (!src) return nullptr;
    auto it = map.find(&src->object());
    if (it == map.end()) return src;
    const auto& from = src->object().components();
    const auto& to = it->second->components();
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i].get() == src) return to[i].get();
    return src;
}

}  // namespace gr
