/*
 * Turns JSON object entries into scene objects with components and children, and makes live copies
 * of templates and of existing objects at run time. build() creates an object and
 * applyObjectKeys() fills it, calling build() again for children, while buildComponent() and
 * applyFields() go through the registry to create components and read their values. A template is
 * built first and then changed by applyOverrides(). References and component rules wait on the
 * LoadContext, so a caller must run resolveDeferred() after building and before the result goes
 * live. Errors pass up as a false or null result with a message, and half-built objects are left
 * for the caller to discard.
 */
#include "platform/data/SceneBuilder.h"

#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/Registry.h"
#include "platform/data/SceneManager.h"

namespace gr {

namespace {
// The keys an entry may hold, for plain objects and template instances alike. A new key must be
// added here as well as handled in applyObjectKeys(), or entries using it are refused.
const std::set<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                           "components", "children", "template", "overrides", "comment"};
// Counts nested build() calls, not just parent and child steps: a template entry takes one level
// for itself and a second for the template's root. The limit turns a template that includes itself
// into an error instead of a stack overflow.
constexpr int kMaxDepth = 64;

// A single number turns about z, while an array must give all three Euler angles. For the array
// the message from readFloats() is replaced, so that the error mentions both accepted forms.
bool readRotation(const nlohmann::json& j, Quat& q, std::string& e) {
    if (j.is_number()) {
        double d;
        if (!readNumber(j, d, e)) return false;
        q = Quat::fromAngleZ(static_cast<float>(d));
        return true;
    }
    float f[3] = {0, 0, 0};
    if (!readFloats(j, f, 3, 3, e)) {
        e = "expected degrees about z, or [x, y, z] degrees";
        return false;
    }
    q = Quat::fromEuler(f[0], f[1], f[2]);
    return true;
}

// A single number scales x and y and leaves z at 1, so 2 gives (2, 2, 1). In an array z may be
// left out and keeps the preset 1, so [2, 3] gives (2, 3, 1).
bool readScale(const nlohmann::json& j, Vec3& s, std::string& e) {
    if (j.is_number()) {
        double d;
        if (!readNumber(j, d, e)) return false;
        s = {static_cast<float>(d), static_cast<float>(d), 1};
        return true;
    }
    float f[3] = {1, 1, 1};
    if (!readFloats(j, f, 2, 3, e)) return false;
    s = {f[0], f[1], f[2]};
    return true;
}
}  // namespace

// Refuses unknown top-level keys before creating anything, then builds the entries in array order
// without a parent. The first bad entry stops the loop; objects built before it stay in the scene,
// so the caller has to drop that scene, as SceneManager::replaceWith() does.
bool SceneBuilder::buildScene(const nlohmann::json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "a scene must be a JSON object";
        return false;
    }
    for (auto& [k, v] : doc.items()) {
        (void)v;
        if (k != "objects" && k != "comment" && k != "settings") {
            error = "unknown scene key '" + k + "'";
            return false;
        }
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = "a scene must be a JSON object with an \"objects\" array";
        return false;
    }
    for (const auto& entry : doc["objects"])
        if (!build(entry, nullptr, error)) return false;
    return true;
}

// instanceRoot_ is a one-shot signal to build(): the first object created takes it and clears it.
// It is cleared again here because build() can fail before any object takes it, and the next plain
// object would then wrongly count as a template root.
SceneObject* SceneBuilder::buildInstance(const nlohmann::json& tree, SceneObject* parent, std::string& error) {
    instanceRoot_ = true;
    SceneObject* o = build(tree, parent, error);
    instanceRoot_ = false;
    return o;
}

SceneObject* SceneBuilder::build(const nlohmann::json& entry, SceneObject* parent, std::string& error) {
    if (!entry.is_object()) {
        error = "an object entry must be a JSON object";
        return nullptr;
    }
    // The 64th nested call still runs and the 65th is refused. The guard that lowers the count
    // does not exist yet, so this exit lowers it by hand.
    if (++depth_ > kMaxDepth) {
        error = "objects nested too deep (templates including themselves?)";
        --depth_;
        return nullptr;
    }
    struct DepthGuard { int& d; ~DepthGuard() { --d; } } guard{depth_};

    SceneObject* obj = nullptr;
    if (entry.contains("template")) {
        // An instance of a template, with its own name, transform and overrides.
        if (!entry["template"].is_string()) {
            error = "\"template\" must be a template name";
            return nullptr;
        }
        std::string tname = entry["template"].get<std::string>();
        auto tmpl = ctx_.templates().get(tname, error);
        if (!tmpl) return nullptr;
        // The template's tree is built whole, with its own nested templates and overrides, before
        // this entry's keys are applied, so values given by the entry win.
        obj = buildInstance(tmpl->tree, parent, error);
        if (!obj) {
            // Each template level adds its own prefix, so a fault two levels down reads "in
            // template 'A': in template 'B': ...".
            error = "in template '" + tname + "': " + error;
            return nullptr;
        }
        // Names inside a template instance are looked up inside it first.
        SceneObject* savedScope = ctx_.scope;
        ctx_.scope = obj;
        bool ok = applyObjectKeys(*obj, entry, true, error);
        ctx_.scope = savedScope;
        return ok ? obj : nullptr;
    }

    // A missing name, a name that is not a string and an empty one all end in the same error. The
    // object does not exist yet, so the message can only point to the parent.
    std::string name = entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "";
    if (name.empty()) {
        error = (parent ? objectLabel(*parent) + ": " : std::string()) + "an object needs a \"name\"";
        return nullptr;
    }
    obj = &ctx_.scene().createObject(name, parent, true);
    SceneObject* savedScope = ctx_.scope;
    // Only a template's root opens a scope; a plain object keeps the scope it stands in. The flag
    // must be cleared before the children are built, since they pass through this same code.
    if (instanceRoot_) {
        instanceRoot_ = false;
        ctx_.scope = obj;
    }
    bool ok = applyObjectKeys(*obj, entry, false, error);
    ctx_.scope = savedScope;
    return ok ? obj : nullptr;
}

// Checks the keys before changing anything, so a misspelt key leaves the object as it was; a bad
// value further down does not undo what was applied before it. The order is fixed by the code, not
// by the JSON: own values, components, children, and overrides last, because they look up
// components and children that must exist by then. An absent key leaves the current value alone,
// which is how an instance keeps what its template set.
bool SceneBuilder::applyObjectKeys(SceneObject& o, const nlohmann::json& entry, bool instance, std::string& error) {
    // Only an error needs the object's path.
    auto label = [&] { return objectLabel(o); };
    for (auto& [k, v] : entry.items()) {
        (void)v;
        if (!kObjectKeys.count(k)) {
            error = label() + ": unknown key '" + k + "'";
            return false;
        }
    }
    std::string e;
    // A plain object got its name when build() created it, so only an instance or an override
    // target is renamed here.
    if (instance && entry.contains("name")) {
        if (!entry["name"].is_string()) { error = label() + ": \"name\" must be a string"; return false; }
        o.name = entry["name"].get<std::string>();
    }
    if (entry.contains("tag")) {
        if (!entry["tag"].is_string()) { error = label() + ": field 'tag': expected a string"; return false; }
        o.tag = entry["tag"].get<std::string>();
    }
    if (entry.contains("layer")) {
        const auto& l = entry["layer"];
        // The type is tested first, so get<int>() never meets a string or an object. A value such
        // as 3.0 is refused too, because the parser stores it as a float.
        if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31) {
            error = label() + ": field 'layer': expected an integer 0..31";
            return false;
        }
        o.layer = l.get<int>();
    }
    if (entry.contains("position")) {
        // Two numbers will do: z then keeps the preset 0, so [4, 5] becomes (4, 5, 0).
        float f[3] = {0, 0, 0};
        if (!readFloats(entry["position"], f, 2, 3, e)) { error = label() + ": field 'position': " + e; return false; }
        o.transform().setLocalPosition({f[0], f[1], f[2]});
    }
    if (entry.contains("rotation")) {
        Quat q;
        if (!readRotation(entry["rotation"], q, e)) { error = label() + ": field 'rotation': " + e; return false; }
        o.transform().setLocalRotation(q);
    }
    if (entry.contains("scale")) {
        Vec3 s;
        if (!readScale(entry["scale"], s, e)) { error = label() + ": field 'scale': " + e; return false; }
        o.transform().setLocalScale(s);
    }
    if (entry.contains("active")) {
        if (!entry["active"].is_boolean()) { error = label() + ": field 'active': expected true or false"; return false; }
        o.setActive(entry["active"].get<bool>());
    }
    // For an instance these are added to the components the template already made; changing one of
    // those takes an override.
    if (entry.contains("components")) {
        if (!entry["components"].is_array()) { error = label() + ": \"components\" must be an array"; return false; }
        for (const auto& c : entry["components"])
            if (!buildComponent(o, c, error)) return false;
    }
    if (entry.contains("children")) {
        if (!entry["children"].is_array()) { error = label() + ": \"children\" must be an array"; return false; }
        for (const auto& c : entry["children"])
            if (!build(c, &o, error)) return false;
    }
    if (instance && entry.contains("overrides") && !applyOverrides(o, entry["overrides"], error)) return false;
    return true;
}

// Creates the component at once and fills it from the same JSON object that names its type. If the
// type has required fields or rules, a check is queued as well, and the component must stay alive
// until that check has run.
bool SceneBuilder::buildComponent(SceneObject& o, const nlohmann::json& entry, std::string& error) {
    // Only an error needs the object's path.
    auto label = [&] { return objectLabel(o); };
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        error = label() + ": a component needs a \"type\"";
        return false;
    }
    std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* type = Registry::instance().find(typeName);
    if (!type) {
        error = label() + ": unknown component type '" + typeName + "'";
        return false;
    }
    Component* c = type->add(o);
    if (!applyFields(*c, typeName, entry, error)) return false;
    if (!type->required.empty() || !type->checks.empty()) {
        // Overrides and references come later: the rules are checked on the finished values.
        ctx_.checkAtEnd([c, type](std::string& err) {
            // This runs after buildComponent() has returned, so it uses the captured pointers and
            // takes the name from the registry entry, not from the local typeName. fail() always
            // returns false, so one statement fills the message and stops at the first problem.
            auto fail = [&](const std::string& field, const std::string& problem) {
                err = objectLabel(c->object()) + ": component '" + type->name + "': field '" + field + "': " + problem;
                return false;
            };
            for (const FieldInfo* f : type->required)
                if (std::string lack = f->missing(*c); !lack.empty()) return fail(f->name, lack);
            for (const auto& rule : type->checks)
                if (FieldProblem p; !rule(*c, p)) return fail(p.field, p.problem);
            return true;
        });
    }
    return true;
}

// Serves new components and overrides alike, touching only the fields the entry names. The type
// must be registered: both callers have made sure of it, and the lookup is not checked again.
// nlohmann::json keeps object keys sorted, so fields are read in alphabetical order, not file
// order.
bool SceneBuilder::applyFields(Component& c, const std::string& typeName, const nlohmann::json& entry,
                               std::string& error) {
    const TypeInfo* type = Registry::instance().find(typeName);
    // Only an error needs the component's label.
    auto label = [&] { return objectLabel(c.object()) + ": component '" + typeName + "'"; };
    for (auto& [key, value] : entry.items()) {
        if (key == "type" || key == "comment") continue;
        // Handled before the type's own field table, so a registered field called "enabled" would
        // never be reached from scene data.
        if (key == "enabled") {
            if (!value.is_boolean()) { error = label() + ": field 'enabled': expected true or false"; return false; }
            c.setEnabled(value.get<bool>());
            continue;
        }
        const FieldInfo* f = type->field(key);
        if (!f) {
            error = label() + ": unknown field '" + key + "'";
            return false;
        }
        // Tells the context which object, type and field are being read, so that where() can name
        // them in a message. It holds addresses, the key's among them, that are good only for this
        // pass, hence the clearing after the loop.
        ctx_.place = {&c.object(), &typeName, &key};
        std::string e;
        if (!f->read(c, value, ctx_, e)) {
            error = ctx_.where() + ": " + e;
            return false;
        }
    }
    ctx_.place = {};
    return true;
}

// Each path is resolved only when its turn comes, in the scope build() has set to this instance,
// so a rename made by an earlier path is already in force.
bool SceneBuilder::applyOverrides(SceneObject& root, const nlohmann::json& overrides, std::string& error) {
    // {"Inventory/SlopeButton": {"active": false, "components": {"Sprite": {"color": [1,0,0,1]}}}}
    if (!overrides.is_object()) {
        error = objectLabel(root) + ": \"overrides\" must map paths to changes";
        return false;
    }
    for (auto& [path, change] : overrides.items()) {
        // An empty path or "." means the instance's root itself, which needs no lookup.
        SceneObject* target = path.empty() || path == "." ? &root : nullptr;
        if (!target) {
            std::string e;
            target = ctx_.findObject(path, e);
            if (!target) { error = objectLabel(root) + ": overrides: " + e; return false; }
        }
        if (!change.is_object()) { error = objectLabel(root) + ": overrides of '" + path + "' must be an object"; return false; }
        for (auto& [k, v] : change.items()) {
            if (k == "active") {
                if (!v.is_boolean()) { error = objectLabel(*target) + ": field 'active': expected true or false"; return false; }
                target->setActive(v.get<bool>());
            } else if (k == "components") {
                if (!v.is_object()) { error = objectLabel(*target) + ": overrides: \"components\" maps types to fields"; return false; }
                for (auto& [typeName, fields] : v.items()) {
                    const TypeInfo* type = Registry::instance().find(typeName);
                    Component* c = nullptr;
                    // The first match in component order is taken, so of two components of one
                    // type only the first can be changed this way.
                    if (type)
                        for (auto& comp : target->components())
                            if (type->isInstance(*comp)) { c = comp.get(); break; }
                    if (!c) { error = objectLabel(*target) + ": overrides: no component '" + typeName + "' to change"; return false; }
                    if (!applyFields(*c, typeName, fields, error)) return false;
                }
            } else if (k == "position" || k == "rotation" || k == "scale" || k == "tag" || k == "name" || k == "layer") {
                // Wraps the single key as a small entry, so its value goes through the same checks
                // as in a full one. Passing true matters for "name", which applyObjectKeys() does
                // not apply to plain objects.
                nlohmann::json one = nlohmann::json::object();
                one[k] = v;
                if (!applyObjectKeys(*target, one, true, error)) return false;
            } else {
                error = objectLabel(*target) + ": overrides: unknown key '" + k + "'";
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- run-time copies

SceneObject* instantiateTemplate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent) {
    // Builds in the parent's scene, or in the engine's current one without a parent. The context
    // lasts only for this call, so references and rules must be settled here.
    Engine& eng = Engine::current();
    Scene& scene = parent ? parent->scene() : eng.scene();
    LoadContext ctx(scene, eng.scenes().templates(), t.file);
    SceneBuilder builder(ctx);
    std::string error;
    SceneObject* root = builder.buildInstance(t.tree, parent, error);
    // A failed reference or rule counts like a failed build: root becomes null and both take the
    // error exit below.
    if (root && !ctx.resolveDeferred(error)) root = nullptr;
    if (!root) {
        eng.trace().error(t.file + ": " + error);
        // Whatever was built is torn down before it ever went live.
        for (auto* r : std::vector<SceneObject*>(scene.roots()))
            if (!r->live()) eng.runtime().destroyImmediate(*r);
        return nullptr;
    }
    // Replaces the position and rotation the template gave its root, while its scale stays. This
    // comes before goLive(), so the object is in place when it starts.
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    eng.runtime().goLive(*root);
    return root;
}

SceneObject* cloneObject(SceneObject& source, Vec3 position, Quat rotation, SceneObject* parent) {
    // Works in two passes: the first creates the objects and components and records each source
    // and copy in copy.map, the second copies the fields. Required fields and rules are not
    // checked again for a copy.
    Engine& eng = Engine::current();
    Scene& scene = parent ? parent->scene() : eng.scene();
    CopyContext copy;
    // A std::function rather than auto, since the lambda has to call itself for the children.
    std::function<SceneObject*(SceneObject&, SceneObject*)> shape = [&](SceneObject& src, SceneObject* p) {
        SceneObject& dst = scene.createObject(src.name, p, true);
        dst.tag = src.tag;
        dst.layer = src.layer;
        dst.transform().setLocalPosition(src.transform().localPosition());
        dst.transform().setLocalRotation(src.transform().localRotation());
        dst.transform().setLocalScale(src.transform().localScale());
        dst.setActive(src.activeSelf());
        copy.map[&src] = &dst;
        for (auto& c : src.components()) {
            const Component& part = *c;  // typeid of a plain reference: no call inside typeid
            const TypeInfo* type = Registry::instance().find(std::type_index(typeid(part)));
            if (!type) continue;  // unregistered helpers are not part of an object's data
            Component* made = type->add(dst);
            made->setEnabled(c->enabled());
        }
        for (auto* ch : src.children()) shape(*ch, &dst);
        return &dst;
    };
    SceneObject* root = shape(source, parent);
    // Fields second, so references into the copied subtree find their copies.
    for (auto& [src, dst] : copy.map) {
        const auto& from = src->components();
        const auto& to = dst->components();
        // i walks the source's components and j the copy's, which lack the unregistered ones. From
        // [A, unregistered, B] to [A, B] the pairs are 0 to 0 and 2 to 1. This holds only while
        // each add() appends exactly one component and both passes skip the same types.
        size_t j = 0;
        for (size_t i = 0; i < from.size() && j < to.size(); ++i) {
            const Component& part = *from[i];
            const TypeInfo* type = Registry::instance().find(std::type_index(typeid(part)));
            if (!type) continue;
            for (auto& [name, f] : type->fields) f.copy(*to[j], *from[i], copy);
            ++j;
        }
    }
    if (parent) root->setParent(parent, false);
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    eng.runtime().goLive(*root);
    return root;
}

}  // namespace gr
