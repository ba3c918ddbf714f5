#pragma once
// Rules for a registered field, written where the field is registered:
//
//   t.field("slopesAmount", &BuildStageScript::slopesAmount).range(0, 9);
//   t.field("playerSkins", &BuildStageScript::playerSkins).count(kCharacterCount);
//   t.field("startButton", &BuildStageScript::startButton).required();
//
// `range` and `count` are checked as the value is read; `required` once the whole scene or
// template is built and its references resolved. A broken rule fails the load with the one
// message every bad field gets: "file: object 'path': component 'Type': field 'name': problem".
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/FloatText.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/Registry.h"
#include "platform/data/Template.h"

namespace gr {

namespace field_rules {

template <class V>
std::string numberText(V v) {
    if constexpr (std::is_floating_point_v<V>) {
        char buf[32];
        auto r = float_text::toChars(buf, buf + sizeof buf, static_cast<float>(v));
        return std::string(buf, r.ptr);
    } else {
        return std::to_string(v);
    }
}

/// What a required value lacks, or "" when it is set.
template <class T>
std::string missing(const Ref<T>& r) { return r ? "" : "not set (required)"; }
inline std::string missing(const Prefab& p) { return p ? "" : "not set (required)"; }
inline std::string missing(const std::string& s) { return s.empty() ? "empty (required)" : ""; }
template <class E>
std::string missing(const std::vector<E>& v) {
    if (v.empty()) return "empty (required)";
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!missing(v[i]).empty()) return "element " + std::to_string(i) + " is not set (required)";
    return "";
}

template <class V>
struct IsList : std::false_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {};

}  // namespace field_rules

/// Returned by TypeBuilder::field; each rule returns the same object, so rules chain.
template <class T, class M>
class FieldRules {
public:
    FieldRules(TypeInfo& type, FieldInfo& field, M T::*member) : type_(type), field_(field), member_(member) {}

    /// The loaded value must be set: a reference that names an object, a template, a non-empty
    /// text, or a list whose every entry is set.
    FieldRules& required() {
        M T::*member = member_;
        field_.missing = [member](const Component& c) { return field_rules::missing(static_cast<const T&>(c).*member); };
        type_.required.push_back(&field_);
        return *this;
    }
    /// A number from `lo` to `hi`, both included.
    FieldRules& range(M lo, M hi) {
        static_assert(std::is_arithmetic_v<M>, "range() is for numbers");
        return check([lo, hi](const M& v, std::string& e) {
            if (v >= lo && v <= hi) return true;
            e = "expected " + field_rules::numberText(lo) + " to " + field_rules::numberText(hi) + ", got " +
                field_rules::numberText(v);
            return false;
        });
    }
    /// A list with at least `n` entries (the game indexes it by position up to n - 1).
    FieldRules& count(std::size_t n) {
        static_assert(field_rules::IsList<M>::value, "count() is for lists");
        return check([n](const M& v, std::string& e) {
            if (v.size() >= n) return true;
            e = "expected at least " + std::to_string(n) + " entries, got " + std::to_string(v.size());
            return false;
        });
    }

private:
    template <class F>
    FieldRules& check(F rule) {
        M T::*member = member_;
        field_.read = [inner = std::move(field_.read), member, rule](Component& c, const nlohmann::json& j,
                                                                     LoadContext& ctx, std::string& e) {
            return inner(c, j, ctx, e) && rule(static_cast<const T&>(c).*member, e);
        };
        return *this;
    }

    TypeInfo& type_;
    FieldInfo& field_;
    M T::*member_;
};

}  // namespace gr
