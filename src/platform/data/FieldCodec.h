/*
 * Turns JSON values into typed component fields and copies those fields from one live component to
 * another. The member's type selects a FieldCodec specialization that does both: read fills the
 * value or returns false with a message, and copy takes a CopyContext so that references into the
 * copied subtree can be redirected. Plain values are finished when read returns, but a reference
 * by name is queued on the LoadContext and gets its value when resolveDeferred runs. Such a field
 * must therefore stay at the same address from reading until then.
 */
#pragma once
// How each kind of field is read from scene data and copied between live components.
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/data/LoadContext.h"
#include "platform/data/OpBinding.h"
#include "platform/data/Template.h"

namespace gr {

const char* jsonTypeName(const nlohmann::json& j);
bool readNumber(const nlohmann::json& j, double& out, std::string& error);
bool readFloats(const nlohmann::json& j, float* out, int minCount, int maxCount, std::string& error);
bool readColor(const nlohmann::json& j, Color& out, std::string& error);
bool readPrefab(const nlohmann::json& j, Prefab& out, LoadContext& ctx, std::string& error);
bool readBinding(const nlohmann::json& j, OpBinding& out, LoadContext& ctx, std::string& error);

template <class M, class = void>
struct FieldCodec;  // no codec: a compile error names the member type

template <>
struct FieldCodec<bool> {
    static bool read(const nlohmann::json& j, bool& v, LoadContext&, std::string& e) {
        if (!j.is_boolean()) { e = std::string("expected true or false, got ") + jsonTypeName(j); return false; }
        v = j.get<bool>();
        return true;
    }
    static void copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<int> {
    static bool read(const nlohmann::json& j, int& v, LoadContext&, std::string& e) {
        // Signed and unsigned JSON integers both pass, while a number written as 3.0 is a float to
        // the parser and is refused.
        if (!j.is_number_integer()) { e = std::string("expected an integer, got ") + jsonTypeName(j); return false; }
        auto x = j.get<long long>();
        // Compared while still in the wider type, because the cast to int would lose the excess:
        // 2147483648 is refused here instead of turning negative.
        if (x < INT32_MIN || x > INT32_MAX) { e = "integer out of range"; return false; }
        v = static_cast<int>(x);
        return true;
    }
    static void copy(int& d, const int& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<float> {
    static bool read(const nlohmann::json& j, float& v, LoadContext&, std::string& e) {
        double d;
        // d has no value until readNumber succeeds, so the cast must stay behind this return.
        if (!readNumber(j, d, e)) return false;
        v = static_cast<float>(d);
        return true;
    }
    static void copy(float& d, const float& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static bool read(const nlohmann::json& j, std::string& v, LoadContext&, std::string& e) {
        if (!j.is_string()) { e = std::string("expected a string, got ") + jsonTypeName(j); return false; }
        v = j.get<std::string>();
        return true;
    }
    static void copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vec2> {
    static bool read(const nlohmann::json& j, Vec2& v, LoadContext&, std::string& e) {
        float f[2] = {0, 0};
        if (!readFloats(j, f, 2, 2, e)) return false;
        v = {f[0], f[1]};
        return true;
    }
    static void copy(Vec2& d, const Vec2& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vec3> {
    static bool read(const nlohmann::json& j, Vec3& v, LoadContext&, std::string& e) {
        float f[3] = {0, 0, 0};
        // Two or three numbers are accepted; f starts at zero, so a z that is not written stays 0.
        if (!readFloats(j, f, 2, 3, e)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static void copy(Vec3& d, const Vec3& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Color> {
    static bool read(const nlohmann::json& j, Color& v, LoadContext&, std::string& e) { return readColor(j, v, e); }
    static void copy(Color& d, const Color& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Prefab> {
    static bool read(const nlohmann::json& j, Prefab& v, LoadContext& ctx, std::string& e) {
        return readPrefab(j, v, ctx, e);
    }
    static void copy(Prefab& d, const Prefab& s, CopyContext& c) {
        d.tmpl = s.tmpl;
        // A source object inside the copied subtree is replaced by its copy and one outside it
        // stays the same object; the template pointer is shared as it is.
        d.source = Ref<SceneObject>(c.remap(s.source.get()));
    }
};

template <>
struct FieldCodec<OpBinding> {
    static bool read(const nlohmann::json& j, OpBinding& v, LoadContext& ctx, std::string& e) {
        return readBinding(j, v, ctx, e);
    }
    static void copy(OpBinding& d, const OpBinding& s, CopyContext& c) {
        // The whole binding is copied first and the target replaced after; in the other order this
        // assignment would put the original target back.
        d = s;
        d.target = Ref<Component>(c.remap(s.target.get()));
    }
};

/// A reference to an object ("Name" or "Parent/Child"), or to a component on it: for a component
/// type the named object must carry one. null leaves it empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx, std::string& e) {
        if (j.is_null()) { v.reset(); return true; }
        if (!j.is_string()) { e = std::string("expected an object name, got ") + jsonTypeName(j); return false; }
        std::string name = j.get<std::string>();
        Ref<T>* slot = &v;
        // The named object may not exist yet, so the field's address and a copy of the name are
        // kept for later. defer also records the current place and scope, which lets a failure at
        // that point still name this field.
        ctx.defer([slot, name, &ctx](std::string& err) {
            SceneObject* o = ctx.findObject(name, err);
            if (!o) return false;
            if constexpr (std::is_same_v<T, SceneObject>) {
                *slot = Ref<SceneObject>(o);
            } else {
                T* c = o->getComponent<T>();
                if (!c) { err = "object '" + name + "' has no component of the needed type"; return false; }
                *slot = Ref<T>(c);
            }
            return true;
        });
        return true;
    }
    static void copy(Ref<T>& d, const Ref<T>& s, CopyContext& c) {
        // The cast to Component* selects the component overload of remap. Casting the result back
        // to T* relies on the copy holding the same type of component at the same position as the
        // source.
        if constexpr (std::is_same_v<T, SceneObject>) d = Ref<SceneObject>(c.remap(s.get()));
        else d = Ref<T>(static_cast<T*>(c.remap(static_cast<Component*>(s.get()))));
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static bool read(const nlohmann::json& j, std::vector<E>& v, LoadContext& ctx, std::string& e) {
        if (!j.is_array()) { e = std::string("expected an array, got ") + jsonTypeName(j); return false; }
        v.clear();
        v.resize(j.size());  // sized before reading: deferred references keep pointers into it
        for (size_t i = 0; i < j.size(); ++i) {
            std::string err;
            if (!FieldCodec<E>::read(j[i], v[i], ctx, err)) {
                e = "element " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        return true;
    }
    static void copy(std::vector<E>& d, const std::vector<E>& s, CopyContext& c) {
        d.resize(s.size());
        // Entries go through their own codec because a plain vector assignment would leave
        // references pointing at the originals.
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<E>::copy(d[i], s[i], c);
    }
};

}  // namespace gr
