#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/data/Registry.h"

namespace gr {

/// A button's or slider's call of a behaviour's operation, with its optional argument.
/// Scene data: {"target": "Map", "call": "BuildStageScript.OpenInventory", "arg": 3}.
/// Without "target" the call goes to the first active object of the active scene carrying the behaviour.
struct OpBinding {
    Ref<Component> target;
    bool targetGiven = false;
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    OpArg arg;

    explicit operator bool() const { return op != nullptr; }
    /// Calls the operation with the bound argument. Returns false when the target is gone.
    bool invoke() const;
    /// Calls with `value` in place of the bound argument (a slider's new value).
    bool invokeWith(const OpArg& value) const;
};

/// Parses "Behaviour.Operation" and checks it against the registry.
bool parseCall(const std::string& call, const TypeInfo*& type, const OpInfo*& op, std::string& error);
/// The first active object of the active scene (then the kept objects) carrying that type.
Component* findFirstActive(const TypeInfo& type);
/// Converts a JSON argument to the kind an operation takes; false when it does not fit.
bool argFromJson(const nlohmann::json& j, ArgKind kind, OpArg& out, std::string& error);

}  // namespace gr
