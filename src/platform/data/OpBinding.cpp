/*
 * Resolves "Behaviour.Operation" texts against the registry, converts JSON arguments to the kind
 * an operation takes, and carries out the bound call. parseCall supplies the type and operation
 * that a binding stores, and invokeWith uses them, searching for a live component when no target
 * was given.
 */
#include "platform/data/OpBinding.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace gr {

bool parseCall(const std::string& call, const TypeInfo*& type, const OpInfo*& op, std::string& error) {
    auto dot = call.find('.');
    // Refuses a missing dot and an empty half, such as ".Open" or "Map.". The split is at the
    // first dot, so "A.B.C" asks for operation "B.C" of "A".
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
        error = "call '" + call + "' is not of the form Behaviour.Operation";
        return false;
    }
    std::string typeName = call.substr(0, dot), opName = call.substr(dot + 1);
    type = Registry::instance().find(typeName);
    if (!type) {
        error = "unknown behaviour '" + typeName + "'";
        return false;
    }
    op = type->op(opName);
    if (!op) {
        error = typeName + " has no operation '" + opName + "'";
        return false;
    }
    return true;
}

bool argFromJson(const nlohmann::json& j, ArgKind kind, OpArg& out, std::string& error) {
    switch (kind) {
        case ArgKind::None:
            if (!j.is_null()) { error = "this operation takes no argument"; return false; }
            out = std::monostate{};
            return true;
        case ArgKind::Int:
            if (!j.is_number_integer()) { error = "argument must be an integer"; return false; }
            out = j.get<int>();
            return true;
        case ArgKind::Float:
            // Integers count as numbers here, so 3 is accepted for a float argument.
            if (!j.is_number() || !std::isfinite(j.get<double>())) { error = "argument must be a finite number"; return false; }
            out = j.get<float>();
            return true;
        case ArgKind::String:
            if (!j.is_string()) { error = "argument must be a string"; return false; }
            out = j.get<std::string>();
            return true;
    }
    return false;
}

Component* findFirstActive(const TypeInfo& type) {
    Component* found = nullptr;
    auto look = [&](Scene& s) {
        s.forEachObject([&](SceneObject& o) {
            // The visitor cannot stop the walk, so once something is found the remaining objects
            // are skipped by this test.
            if (found || !o.activeInHierarchy() || o.destroying()) return;
            for (auto& c : o.components())
                if (c->alive() && type.isInstance(*c)) { found = c.get(); return; }
        });
    };
    look(Engine::current().scene());
    if (!found) look(Engine::current().keptScene());
    return found;
}

bool OpBinding::invoke() const { return invokeWith(arg); }

bool OpBinding::invokeWith(const OpArg& value) const {
    if (!op) return false;
    // A target that was given but is now gone makes the call fail; it is not redirected to another
    // object carrying the behaviour.
    Component* c = targetGiven ? target.get() : findFirstActive(*type);
    if (!c) return false;
    op->call(*c, value);
    return true;
}

}  // namespace gr
