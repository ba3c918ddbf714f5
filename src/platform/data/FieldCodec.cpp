/*
 * Turns JSON values from scene data into numbers, colours, prefabs and call bindings. Each reader
 * returns false with a message in error when the value does not fit, and the larger readers build
 * on the smaller ones. References to scene objects are not looked up here but queued with
 * LoadContext::defer, so a true result can still be followed by a failure when the queued step
 * runs.
 */
#include "platform/data/FieldCodec.h"

#include <cstdio>

#include "platform/data/Template.h"

namespace gr {

// The phrases carry their own article because they are placed straight after "got " in messages.
const char* jsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "something else";
    }
}

bool readNumber(const nlohmann::json& j, double& out, std::string& error) {
    if (!j.is_number()) {
        error = std::string("expected a number, got ") + jsonTypeName(j);
        return false;
    }
    // Stored before the range test, so after a failure out may hold the rejected value. Exactly
    // 1e9 still passes.
    out = j.get<double>();
    if (!std::isfinite(out) || std::fabs(out) > 1e9) {
        error = "number is not finite or beyond 1e9";
        return false;
    }
    return true;
}

// The caller's array must have room for maxCount floats. Entries past the end of a shorter JSON
// array stay untouched, and a bad element leaves the earlier ones already written.
bool readFloats(const nlohmann::json& j, float* out, int minCount, int maxCount, std::string& error) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) {
        error = "expected an array of " + std::to_string(minCount) +
                (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        double d;
        if (!readNumber(j[i], d, error)) {
            error = "element " + std::to_string(i) + ": " + error;
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool readColor(const nlohmann::json& j, Color& out, std::string& error) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length picks the format, since the six-digit pattern alone would also match an
        // eight-digit colour and drop its alpha. "#ff8800cc" reads as 255, 136, 0, 204 and becomes
        // about 1, 0.53, 0, 0.8.
        bool ok = s.size() >= 7 && s[0] == '#' &&
                  ((s.size() == 7 && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) ||
                   (s.size() == 9 && std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4));
        if (!ok) {
            error = "expected a colour like \"#ff8800\" or \"#ff8800cc\"";
            return false;
        }
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return true;
    }
    // Alpha keeps this 1 when the array has only three numbers.
    float f[4] = {1, 1, 1, 1};
    if (!readFloats(j, f, 3, 4, error)) {
        error = "expected a colour [r, g, b(, a)] with values 0..1 or \"#rrggbb\"";
        return false;
    }
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool readPrefab(const nlohmann::json& j, Prefab& out, LoadContext& ctx, std::string& error) {
    // "Bullet" or {"template": "Bullet"}: a template; {"object": "SmallExpl"}: a copy of a scene object.
    if (j.is_null()) { out = {}; return true; }
    std::string tmplName;
    if (j.is_string()) tmplName = j.get<std::string>();
    else if (j.is_object() && j.contains("template") && j["template"].is_string()) tmplName = j["template"].get<std::string>();
    else if (j.is_object() && j.contains("object") && j["object"].is_string()) {
        std::string name = j["object"].get<std::string>();
        // The queued step writes through this pointer, so the Prefab must stay at the same address
        // until it has run; the same goes for ctx, which is captured by reference. The name is
        // copied.
        Prefab* slot = &out;
        ctx.defer([slot, name, &ctx](std::string& err) {
            SceneObject* o = ctx.findObject(name, err);
            if (!o) return false;
            slot->source = Ref<SceneObject>(o);
            return true;
        });
        return true;
    } else {
        error = "expected a template name or {\"object\": name}";
        return false;
    }
    out.tmpl = ctx.templates().get(tmplName, error);
    return out.tmpl != nullptr;
}

bool readBinding(const nlohmann::json& j, OpBinding& out, LoadContext& ctx, std::string& error) {
    if (j.is_null()) { out = {}; return true; }
    if (!j.is_object() || !j.contains("call") || !j["call"].is_string()) {
        error = "expected {\"call\": \"Behaviour.Operation\", \"target\": object, \"arg\": value}";
        return false;
    }
    // Unknown keys are refused so that a misspelt "target" or "arg" is reported rather than
    // silently ignored.
    for (auto& [k, v] : j.items()) {
        (void)v;
        if (k != "call" && k != "target" && k != "arg") {
            error = "unknown key '" + k + "' in a call binding";
            return false;
        }
    }
    // Must come first: the operation found here decides which kind of argument is accepted below.
    if (!parseCall(j["call"].get<std::string>(), out.type, out.op, error)) return false;
    out.arg = std::monostate{};
    if (j.contains("arg") && !argFromJson(j["arg"], out.op->arg, out.arg, error)) return false;
    // Only operations taking no argument or a float may leave "arg" out; arg then stays monostate.
    if (!j.contains("arg") && out.op->arg != ArgKind::None && out.op->arg != ArgKind::Float) {
        error = "operation " + out.op->name + " needs an " + argKindName(out.op->arg) + " \"arg\"";
        return false;
    }
    // A null target counts as not given, which keeps it apart from a named target that has not
    // been resolved yet.
    out.targetGiven = j.contains("target") && !j["target"].is_null();
    if (out.targetGiven) {
        if (!j["target"].is_string()) {
            error = "\"target\" must be an object name";
            return false;
        }
        std::string name = j["target"].get<std::string>();
        OpBinding* slot = &out;
        ctx.defer([slot, name, &ctx](std::string& err) {
            SceneObject* o = ctx.findObject(name, err);
            if (!o) return false;
            // The first component in attachment order that is an instance of the bound type
            // becomes the target. An object without one fails the step, with both names in the
            // message.
            for (auto& c : o->components())
                if (slot->type->isInstance(*c)) {
                    slot->target = Ref<Component>(c.get());
                    return true;
                }
            err = "object '" + name + "' has no " + slot->type->name;
            return false;
        });
    }
    return true;
}

}  // namespace gr
