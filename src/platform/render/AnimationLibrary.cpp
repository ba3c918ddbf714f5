/*
 * Turns JSON descriptions of animations into checked AnimationController objects and keeps them by
 * name. Parsing runs parameters, states, transitions, start in that order, because conditions and
 * transitions store indices into the lists built before them. The first problem stops the parse,
 * and its message carries the path of the offending element. Documents handed over directly and
 * files found in a folder pass through the same parsing, and the library then holds the results as
 * shared pointers to const controllers.
 */
#include "platform/render/AnimationLibrary.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/ReadFile.h"
#include "platform/data/ParsedFiles.h"

namespace gr {

using nlohmann::json;

// Linear search that gives the index conditions store, or -1 when the name is unknown. Parsing
// replaces a parameter in its slot or appends a new one, so an index once handed out keeps naming
// the same parameter.
int AnimationController::findParam(const std::string& n) const {
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == n) return static_cast<int>(i);
    return -1;
}

// Same contract as findParam: the index goes into transitions and the start state, so existing
// states must not be reordered.
int AnimationController::findState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// Carries its own article so it fits straight into "expected ..., got ...". The library's signed,
// unsigned and floating number kinds all fall to the default case.
const char* typeName(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a number";
    }
}

// The result is always false, so a bool parser can record the reason and give up in one return
// statement.
bool fail(std::string& error, const std::string& where, const std::string& msg) {
    error = where + ": " + msg;
    return false;
}

// Rejects keys outside the list, so that a misspelt "revers" stops the load instead of being
// silently ignored. A key added to the format must also be added to the caller's list. Callers
// check first that the value is an object.
bool knownKeys(const json& obj, std::initializer_list<const char*> keys, const std::string& where, std::string& error) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
            std::string list;
            for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + "\"" + k + "\"";
            return fail(error, where, "unknown key \"" + it.key() + "\" (known: " + list + ")");
        }
    }
    return true;
}

// An absent key counts as success and leaves `out` as it was, so the caller's default stands. Only
// a value of the wrong type fails; 0 and 1 are not taken for booleans. readFloat and readString
// follow the same pattern.
bool readBool(const json& obj, const char* key, bool& out, const std::string& where, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return fail(error, where + "." + key, std::string("expected true or false, got ") + typeName(*it));
    out = it->get<bool>();
    return true;
}

// Integers pass as well: "fps": 12 reads as 12.0f.
bool readFloat(const json& obj, const char* key, float& out, const std::string& where, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number()) return fail(error, where + "." + key, std::string("expected a number, got ") + typeName(*it));
    out = it->get<float>();
    return true;
}

bool readString(const json& obj, const char* key, std::string& out, const std::string& where, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string()) return fail(error, where + "." + key, std::string("expected a string, got ") + typeName(*it));
    out = it->get<std::string>();
    return true;
}

// Accepts a short form, "speed": "float", and a long one, "speed": {"type": "float", "value": 2}.
// In the long form "type" is required in effect: without it the type stays empty and is refused as
// unknown. The JSON object iterates in key order, so new parameters are appended alphabetically,
// not in the order they were written.
bool parseParams(const json& j, AnimationController& c, std::string& error) {
    if (!j.is_object()) return fail(error, "parameters", std::string("expected an object, got ") + typeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string where = "parameters." + it.key();
        AnimParam p;
        p.name = it.key();
        std::string type;
        const json& v = it.value();
        if (v.is_string()) {
            type = v.get<std::string>();
        } else if (v.is_object()) {
            if (!knownKeys(v, {"type", "value"}, where, error)) return false;
            if (!readString(v, "type", type, where, error)) return false;
            auto val = v.find("value");
            if (val != v.end()) {
                // Initial values are floats whatever the parameter type, so true becomes 1 and
                // false 0.
                if (val->is_boolean()) p.initial = val->get<bool>() ? 1.0f : 0.0f;
                else if (val->is_number()) p.initial = val->get<float>();
                else return fail(error, where + ".value", std::string("expected a number or boolean, got ") + typeName(*val));
            }
        } else {
            return fail(error, where, std::string("expected \"bool\", \"float\", \"trigger\" or {\"type\", \"value\"}, got ") +
                                          typeName(v));
        }
        if (type == "bool") p.type = AnimParamType::Bool;
        else if (type == "float") p.type = AnimParamType::Float;
        else if (type == "trigger") p.type = AnimParamType::Trigger;
        else return fail(error, where, "unknown type \"" + type + "\" (use \"bool\", \"float\" or \"trigger\")");
        // Bools are normalised to exactly 0 or 1, so a "value" of 0.5 becomes 1. The next line
        // then makes a trigger start unset, even if its description gave a value.
        if (p.type != AnimParamType::Float) p.initial = p.initial != 0 ? 1.0f : 0.0f;
        if (p.type == AnimParamType::Trigger) p.initial = 0;
        // A redefined parameter keeps its slot, because conditions already in the controller refer
        // to it by index.
        int at = c.findParam(p.name);
        if (at >= 0) c.params[at] = p;
        else c.params.push_back(p);
    }
    return true;
}

// Fills a fresh state from one array element. The name is read early because later messages use
// it: before that point a problem is reported under "states[2]", afterwards under "states.run".
bool parseState(const json& j, const std::string& where, AnimState& s, std::string& error) {
    if (!j.is_object()) return fail(error, where, std::string("expected an object, got ") + typeName(j));
    if (!knownKeys(j, {"name", "sprite", "clip", "frames", "keep", "loop", "reverse", "fps", "color", "fade"}, where, error))
        return false;
    if (!readString(j, "name", s.name, where, error)) return false;
    if (s.name.empty()) return fail(error, where, "a state needs a \"name\"");
    std::string named = "states." + s.name;
    if (!readString(j, "sprite", s.sheet, named, error) || !readString(j, "clip", s.clip, named, error) ||
        !readBool(j, "keep", s.keep, named, error) || !readBool(j, "loop", s.loop, named, error) ||
        !readBool(j, "reverse", s.reverse, named, error) || !readFloat(j, "fps", s.fps, named, error) ||
        !readFloat(j, "fade", s.fade, named, error))
        return false;
    if (auto f = j.find("frames"); f != j.end()) {
        if (!f->is_array() || f->empty()) return fail(error, named + ".frames", "expected a non-empty array of frame names");
        for (const auto& e : *f) {
            if (!e.is_string()) return fail(error, named + ".frames", std::string("expected frame names, got ") + typeName(e));
            s.frames.push_back(e.get<std::string>());
        }
    }
    if (auto col = j.find("color"); col != j.end()) {
        if (!col->is_array() || col->size() < 3 || col->size() > 4 ||
            std::any_of(col->begin(), col->end(), [](const json& e) { return !e.is_number(); }))
            return fail(error, named + ".color", "expected [r, g, b] or [r, g, b, a] with numbers 0 to 1");
        // Starts at opaque white so that a three-number colour gets alpha 1: [1, 0.5, 0] becomes
        // {1, 0.5, 0, 1}.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < col->size(); ++i) v[i] = (*col)[i].get<float>();
        s.color = {v[0], v[1], v[2], v[3]};
        s.hasColor = true;
    }
    // Adds two booleans, giving 0, 1 or 2 frame sources. A "sprite" alone is not a source.
    int sources = !s.clip.empty() + !s.frames.empty();
    if (sources > 1) return fail(error, named, "give either \"clip\" or \"frames\", not both");
    if (s.keep && sources) return fail(error, named, "a \"keep\" state shows no frames of its own");
    // A state with neither clip nor frames has nothing of its own to show, so it becomes a keep
    // state, even if the description says "keep": false.
    if (!sources) s.keep = true;
    if (s.fps < 0) return fail(error, named + ".fps", "must not be negative");
    if (s.fade < 0) return fail(error, named + ".fade", "must not be negative");
    return true;
}

// Splits the text at whitespace, so the spaces around an operator matter: "Speed>0.5" is a single
// word and fails as an unknown parameter. One word tests a trigger or a true bool; three words
// compare a bool or a float. The parameter's declared type decides which forms are allowed, so
// parameters must be parsed first.
bool parseCondition(const std::string& text, const AnimationController& c, const std::string& where, AnimCondition& out,
                    std::string& error) {
    std::istringstream in(text);
    std::vector<std::string> tok;
    for (std::string t; in >> t;) tok.push_back(t);
    if (tok.size() != 1 && tok.size() != 3)
        return fail(error, where, "\"" + text + "\": write \"Trigger\", \"Bool == true\", \"Float > 0.5\" or \"Float < 0.5\"");
    int p = c.findParam(tok[0]);
    if (p < 0) return fail(error, where, "\"" + text + "\": no parameter named '" + tok[0] + "'");
    out.param = p;
    AnimParamType type = c.params[p].type;
    if (tok.size() == 1) {
        if (type == AnimParamType::Trigger) out.op = AnimCondition::Op::Trigger;
        else if (type == AnimParamType::Bool) out.op = AnimCondition::Op::IsTrue;
        else return fail(error, where, "\"" + text + "\": a float needs a comparison (> or <)");
        return true;
    }
    const std::string& op = tok[1];
    const std::string& val = tok[2];
    if (type == AnimParamType::Bool) {
        if (op != "==" && op != "!=") return fail(error, where, "\"" + text + "\": compare a bool with == or !=");
        if (val != "true" && val != "false") return fail(error, where, "\"" + text + "\": a bool is true or false");
        // Folds four spellings into two operations: "== true" and "!= false" give IsTrue, the
        // other two IsFalse. For "!= false" both comparisons are false, hence equal, so `want` is
        // true.
        bool want = (val == "true") == (op == "==");
        out.op = want ? AnimCondition::Op::IsTrue : AnimCondition::Op::IsFalse;
        return true;
    }
    if (type == AnimParamType::Trigger) return fail(error, where, "\"" + text + "\": a trigger is tested by its name alone");
    if (op != ">" && op != "<") return fail(error, where, "\"" + text + "\": compare a float with > or <");
    size_t used = 0;
    float v = 0;
    try {
        // stof stops at the first character it cannot use and reports how many it consumed. For
        // "0.5x" that is 3 of 4, so the length check below refuses it.
        v = std::stof(val, &used);
    } catch (...) {
        // stof throws on text without a number or a value out of range. Zero can never match the
        // length of `val`, since a token is not empty, so both cases reach the same error.
        used = 0;
    }
    if (used != val.size()) return fail(error, where, "\"" + text + "\": '" + val + "' is not a number");
    out.op = op == ">" ? AnimCondition::Op::Greater : AnimCondition::Op::Less;
    out.value = v;
    return true;
}

// Resolves names to indices in `c`, which must already hold every state and parameter the
// transition mentions. Leaving out "when" is allowed and gives an empty condition list.
bool parseTransition(const json& j, const std::string& where, const AnimationController& c, AnimTransition& t,
                     std::string& error) {
    if (!j.is_object()) return fail(error, where, std::string("expected an object, got ") + typeName(j));
    if (!knownKeys(j, {"from", "to", "when", "afterClip"}, where, error)) return false;
    std::string from, to;
    if (!readString(j, "from", from, where, error) || !readString(j, "to", to, where, error) ||
        !readBool(j, "afterClip", t.afterClip, where, error))
        return false;
    if (from.empty()) return fail(error, where, "a transition needs \"from\" (a state or \"any\")");
    // -1 stands for "any". The word is tested before state names, so it never refers to a state
    // called "any".
    if (from == "any") t.from = -1;
    else if ((t.from = c.findState(from)) < 0) return fail(error, where + ".from", "no state named '" + from + "'");
    if (to.empty()) return fail(error, where, "a transition needs \"to\"");
    if ((t.to = c.findState(to)) < 0) return fail(error, where + ".to", "no state named '" + to + "'");
    if (auto w = j.find("when"); w != j.end()) {
        // A lone string is wrapped into a one-element array so that both spellings share the loop
        // below; anything else that is not an array is refused by the next check.
        json list = w->is_string() ? json::array({*w}) : *w;
        if (!list.is_array()) return fail(error, where + ".when", "expected a condition or an array of conditions");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string cw = where + ".when[" + std::to_string(i) + "]";
            if (!list[i].is_string()) return fail(error, cw, std::string("expected a string, got ") + typeName(list[i]));
            AnimCondition cond;
            if (!parseCondition(list[i].get<std::string>(), c, cw, cond, error)) return false;
            t.when.push_back(cond);
        }
    }
    return true;
}

}  // namespace

// Merges `doc` into `c` instead of starting over: what `c` already holds stays unless the document
// redefines it, and new transitions go after the old ones. On failure `c` is unchanged and `error`
// says where and why.
bool parseAnimation(const json& doc, AnimationController& c, std::string& error) {
    if (!doc.is_object()) return fail(error, "(top)", std::string("expected an object, got ") + typeName(doc));
    if (!knownKeys(doc, {"sprite", "parameters", "states", "transitions", "start"}, "(top)", error)) return false;
    // All work happens on this copy, which replaces `c` only after the last check, so a half-read
    // document never shows.
    AnimationController out = c;
    if (!readString(doc, "sprite", out.sheet, "(top)", error)) return false;
    if (auto p = doc.find("parameters"); p != doc.end() && !parseParams(*p, out, error)) return false;
    if (auto s = doc.find("states"); s != doc.end()) {
        if (!s->is_array()) return fail(error, "states", std::string("expected an array of states, got ") + typeName(*s));
        // Tracks names from this document alone. A name met twice here is a mistake, while one
        // that was already in the controller is a deliberate override, and findState could not
        // tell the two apart.
        std::vector<std::string> seen;
        for (size_t i = 0; i < s->size(); ++i) {
            AnimState st;
            if (!parseState((*s)[i], "states[" + std::to_string(i) + "]", st, error)) return false;
            if (std::find(seen.begin(), seen.end(), st.name) != seen.end())
                return fail(error, "states." + st.name, "a second state with this name");
            seen.push_back(st.name);
            // An override replaces the whole state, so fields it leaves out return to their
            // defaults rather than keeping the old values. The slot stays the same, which keeps
            // existing transitions pointing at it.
            int at = out.findState(st.name);
            if (at >= 0) out.states[at] = st;
            else out.states.push_back(st);
        }
    }
    // Runs after all states are in, so a transition may name any of them regardless of their order
    // in the array.
    if (auto t = doc.find("transitions"); t != doc.end()) {
        if (!t->is_array()) return fail(error, "transitions", std::string("expected an array, got ") + typeName(*t));
        for (size_t i = 0; i < t->size(); ++i) {
            AnimTransition tr;
            if (!parseTransition((*t)[i], "transitions[" + std::to_string(i) + "]", out, tr, error)) return false;
            out.transitions.push_back(tr);
        }
    }
    if (auto st = doc.find("start"); st != doc.end()) {
        if (!st->is_string()) return fail(error, "start", std::string("expected a state name, got ") + typeName(*st));
        int at = out.findState(st->get<std::string>());
        if (at < 0) return fail(error, "start", "no state named '" + st->get<std::string>() + "'");
        out.start = at;
    }
    // Checks the merged result: a document without states passes if the controller already had
    // some.
    if (out.states.empty()) return fail(error, "states", "an animation needs at least one state");
    c = std::move(out);
    return true;
}

namespace {
// Parses into a new controller. The name is set first and survives because parseAnimation works on
// a copy of what it is given. Returns null with `error` set on failure.
std::shared_ptr<const AnimationController> parseNamed(const std::string& name, const json& doc, std::string& error) {
    auto c = std::make_shared<AnimationController>();
    c->name = name;
    if (!parseAnimation(doc, *c, error)) return nullptr;
    return c;
}
}  // namespace

// Stores the controller under `name`, replacing an earlier one. If parsing fails, the earlier
// entry stays in place.
bool AnimationLibrary::add(const std::string& name, const json& doc, std::string& error) {
    auto c = parseNamed(name, doc, error);
    if (!c) return false;
    byName_[name] = std::move(c);
    return true;
}

// Loads the .json files directly inside `folder`, without descending into subfolders, each under
// its file name without the extension: "run.json" becomes "run". A missing folder is not an error.
// Loading stops at the first bad file, and the entries stored before it remain.
bool AnimationLibrary::loadFolder(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return true;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    if (ec) {
        error = folder + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the same file the first to be reported when
    // several are broken.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::string file = "animations/" + f.filename().string();
        std::string text;
        if (!readWholeFile(f, text)) {
            error = file + ": cannot be read";
            return false;
        }
        // Parsed once per process (ParsedFiles.h): every engine's library shares the descriptions.
        std::string e;
        auto c = parsedFiles<AnimationController>().get(
            f.string(), text,
            [&](std::string& why) -> std::shared_ptr<const AnimationController> {
                json doc;
                // The parser throws on bad input, so the exception is turned into a message here
                // and a malformed file fails like any other description.
                try {
                    doc = json::parse(text);
                } catch (const json::exception& pe) {  // a syntax error, or a number beyond a double (1e309)
                    why = std::string("not valid JSON: ") + pe.what();
                    return nullptr;
                }
                return parseNamed(f.stem().string(), doc, why);
            },
            e);
        if (!c) {
            error = file + ": " + e;
            return false;
        }
        byName_[f.stem().string()] = std::move(c);
    }
    return true;
}

// Null when the name is unknown. The pointer does not keep the controller alive, so code that may
// outlast the library or a replacement of this entry should hold the result of share() instead.
const AnimationController* AnimationLibrary::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

// Like find, but the caller becomes a co-owner, so the controller lives on even if the entry is
// replaced later.
std::shared_ptr<const AnimationController> AnimationLibrary::share(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace gr
