#pragma once
// Declaring a component type's fields and operations (see GR_REGISTER in Registry.h).
#include <string>
#include <type_traits>

#include "platform/data/FieldCodec.h"
#include "platform/data/FieldRules.h"
#include "platform/data/Registry.h"

namespace gr {

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// A field set from scene data under `name`; its rules follow (FieldRules.h).
    template <class M>
    FieldRules<T, M> field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
            return FieldCodec<M>::read(j, static_cast<T&>(c).*member, ctx, err);
        };
        f.copy = [member](Component& d, const Component& s, CopyContext& ctx) {
            FieldCodec<M>::copy(static_cast<T&>(d).*member, static_cast<const T&>(s).*member, ctx);
        };
        FieldInfo& slot = info_.fields[name] = std::move(f);
        return FieldRules<T, M>(info_, slot, member);
    }
    /// A field with custom setter for values that need work when set (a sprite name, a shape).
    template <class M>
    TypeBuilder& property(const char* name, void (T::*setter)(const M&), M (T::*getter)() const) {
        FieldInfo f;
        f.name = name;
        f.read = [setter](Component& c, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
            M value{};
            if (!FieldCodec<M>::read(j, value, ctx, err)) return false;
            (static_cast<T&>(c).*setter)(value);
            return true;
        };
        f.copy = [setter, getter](Component& d, const Component& s, CopyContext& ctx) {
            M value{};
            FieldCodec<M>::copy(value, (static_cast<const T&>(s).*getter)(), ctx);
            (static_cast<T&>(d).*setter)(value);
        };
        info_.fields[name] = std::move(f);
        return *this;
    }

    /// A rule over the whole component, for fields that must agree with each other: `rule` returns
    /// false with the field to name and the problem set. Checked once the scene or template is
    /// built (references resolved, overrides applied), with the message every bad field gets.
    TypeBuilder& check(bool (T::*rule)(FieldProblem&) const) {
        info_.checks.push_back([rule](const Component& c, FieldProblem& p) { return (static_cast<const T&>(c).*rule)(p); });
        return *this;
    }

    TypeBuilder& op(const char* name, void (T::*fn)()) {
        return addOp(name, fn, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
    }
    TypeBuilder& op(const char* name, void (T::*fn)(int)) {
        return addOp(name, fn, ArgKind::Int, [fn](Component& c, const OpArg& a) {
            (static_cast<T&>(c).*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
        });
    }
    TypeBuilder& op(const char* name, void (T::*fn)(float)) {
        return addOp(name, fn, ArgKind::Float, [fn](Component& c, const OpArg& a) {
            float v = std::holds_alternative<float>(a) ? std::get<float>(a)
                      : std::holds_alternative<int>(a) ? static_cast<float>(std::get<int>(a)) : 0.0f;
            (static_cast<T&>(c).*fn)(v);
        });
    }
    TypeBuilder& op(const char* name, void (T::*fn)(const std::string&)) {
        return addOp(name, fn, ArgKind::String, [fn](Component& c, const OpArg& a) {
            static const std::string empty;
            (static_cast<T&>(c).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : empty);
        });
    }

private:
    template <class Fn, class F>
    TypeBuilder& addOp(const char* name, Fn T::*fn, ArgKind kind, F f) {
        OpInfo o;
        o.name = name;
        o.arg = kind;
        o.call = std::move(f);
        o.fnType = std::type_index(typeid(fn));
        o.calls = [fn](const void* other) { return *static_cast<Fn T::* const*>(other) == fn; };
        info_.ops[name] = std::move(o);
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
bool registerType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    TypeInfo& info = Registry::instance().add(name, std::type_index(typeid(T)));
    info.add = [](SceneObject& o) -> Component* { return o.addComponent<T>(); };
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    TypeBuilder<T> b(info);
    describe(b);
    return true;
}

}  // namespace gr
