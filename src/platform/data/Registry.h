#pragma once
// The registry of component types: their factories, fields and operations, by the names scene data uses.
// Each type registers itself in one place, next to its implementation:
//
//   GR_REGISTER(BuildStageScript) {
//       t.field("slopesAmount", &BuildStageScript::slopesAmount).range(0, 9);
//       t.op("OpenInventory", &BuildStageScript::openInventory);
//   }
//
// A class whose C++ name differs from its data name registers with GR_REGISTER_AS(Class, "DataName").
// Every data name is written once, in its type's block: the block is the glossary.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/SceneObject.h"

namespace gr {

class LoadContext;
class CopyContext;

/// The one optional argument of an operation bound to a button, slider or replay step.
using OpArg = std::variant<std::monostate, int, float, std::string>;
enum class ArgKind { None, Int, Float, String };
const char* argKindName(ArgKind k);

struct FieldInfo {
    std::string name;
    /// Reads the field from scene data; false with `error` set on a bad value.
    std::function<bool(Component&, const nlohmann::json&, LoadContext&, std::string& error)> read;
    /// Copies the field from a live component (instantiating a copy of an object).
    std::function<void(Component& dst, const Component& src, CopyContext&)> copy;
    /// For a required field: what the loaded value lacks, or "" when it is set (see FieldRules.h).
    std::function<std::string(const Component&)> missing;
};

/// What a rule over a whole component found wrong: the field to name and the problem.
struct FieldProblem {
    std::string field;
    std::string problem;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
    /// The type of the member function the operation calls, and a test whether a member function
    /// pointer of that type (passed by address) is that function: how callName() finds an op.
    std::type_index fnType = std::type_index(typeid(void));
    std::function<bool(const void* fn)> calls;
};

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<Component*(SceneObject&)> add;
    std::function<bool(const Component&)> isInstance;
    std::map<std::string, FieldInfo> fields;
    std::map<std::string, OpInfo> ops;
    /// The fields whose rules say they must be set; checked once the scene or template is built.
    std::vector<const FieldInfo*> required;
    /// Rules that look at several fields at once (a frame needs the sheet another field names);
    /// checked with the required fields. False with the problem set when the fields do not fit.
    std::vector<std::function<bool(const Component&, FieldProblem&)>> checks;
    const FieldInfo* field(const std::string& n) const {
        auto it = fields.find(n);
        return it == fields.end() ? nullptr : &it->second;
    }
    const OpInfo* op(const std::string& n) const {
        auto it = ops.find(n);
        return it == ops.end() ? nullptr : &it->second;
    }
};

/// All registered types. Filled by static registration before main; read-only afterwards.
class Registry {
public:
    static Registry& instance();
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index t) const;
    /// Adds a type; a duplicate name is a programming error and stops the program with its name.
    TypeInfo& add(const std::string& name, std::type_index t);
    const std::map<std::string, std::unique_ptr<TypeInfo>>& all() const { return byName_; }
    /// The name `c`'s type is registered under (the name scene data and messages use), or "?" for
    /// a type that never registered.
    const std::string& nameOf(const Component& c) const;
    /// "Behaviour.Operation" for the operation of `type` that calls the member function at `fn` (of
    /// type `fnType`); a function registered as no operation is a programming error and stops the
    /// program. Use callName() below.
    std::string callName(std::type_index type, std::type_index fnType, const void* fn) const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

template <class T>
class TypeBuilder;

/// True when `op` calls the member function `fn` (a member function pointer's type names its class).
template <class T, class Fn>
bool opCalls(const OpInfo& op, Fn T::*fn) {
    return op.fnType == std::type_index(typeid(fn)) && op.calls && op.calls(&fn);
}

/// The call that buttons and replays name `fn` by, from its registration: callName(&LevelManager::toMenu)
/// is "LevelManagment.ToMenu". Lets game code (log lines, replay writers) name an operation without
/// spelling its data names again.
template <class T, class Fn>
std::string callName(Fn T::*fn) {
    return Registry::instance().callName(std::type_index(typeid(T)), std::type_index(typeid(fn)), &fn);
}

/// Registers T under `name`, running `describe` to declare its fields and operations.
template <class T>
bool registerType(const char* name, void (*describe)(TypeBuilder<T>&));

}  // namespace gr

#define GR_REGISTER_AS(TYPE, NAME)                                                           \
    static void grDescribe_##TYPE(::gr::TypeBuilder<TYPE>& t);                               \
    [[maybe_unused]] static const bool grRegistered_##TYPE =                                 \
        ::gr::registerType<TYPE>(NAME, &grDescribe_##TYPE);                                  \
    static void grDescribe_##TYPE([[maybe_unused]] ::gr::TypeBuilder<TYPE>& t)

/// Registers a component type under its own C++ name (use in the type's .cpp, after including TypeBuilder.h).
#define GR_REGISTER(TYPE) GR_REGISTER_AS(TYPE, #TYPE)
