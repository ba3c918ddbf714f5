#include "platform/prefs/PrefsCodec.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <nlohmann/json.hpp>

#include "platform/core/FloatText.h"

namespace gr::prefs_codec {
using nlohmann::json;

namespace {

constexpr const char* kInts = "ints";
constexpr const char* kFloats = "floats";
constexpr const char* kStrings = "strings";

// A float goes into the file as the shortest decimal that reads back as the same float ("0.1",
// not "0.10000000149011612"), so the file stays readable for people. The reader goes through a
// double, and for a few floats (7.038531e-26 is one) that double rounding lands on a neighbour;
// those are written as their exact double value instead.
double decimalFor(float f) {
    char buf[64];
    auto res = float_text::toChars(buf, buf + sizeof buf - 1, f);
    *res.ptr = '\0';
    double d = std::strtod(buf, nullptr);
    return static_cast<float>(d) == f ? d : static_cast<double>(f);
}

std::string quoted(const std::string& key) {
    return json(key).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The JSON parser gives up on the whole document at a number beyond a double's range (1e400, an
// integer of a hundred thousand digits), yet such a number only spoils its own entry. Before
// parsing, each one is swapped for this string, which readSection reports as out of range.
constexpr std::string_view kOutOfRange = "\x01number out of range\x01";
constexpr std::string_view kOutOfRangeJson = "\"\\u0001number out of range\\u0001\"";

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

std::string markNumbersOutOfRange(const std::string& text) {
    std::string out;
    size_t copied = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {  // a string or a key: nothing inside is a number
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const size_t start = i;
            while (i < text.size() && isNumberChar(text[i])) ++i;
            const std::string token = text.substr(start, i - start);
            if (std::isinf(std::strtod(token.c_str(), nullptr))) {
                out.append(text, copied, start - copied);
                out += kOutOfRangeJson;
                copied = i;
            }
        } else {
            ++i;
        }
    }
    if (copied == 0) return text;
    out.append(text, copied, std::string::npos);
    return out;
}

// "a string", "an integer", ... for the warnings.
std::string typeName(const json& v) {
    if (v.is_number_integer()) return "an integer";
    if (v.is_number_float()) return "a number with a fraction";
    const std::string name = v.type_name();
    return (name[0] == 'a' || name[0] == 'o' ? "an " : "a ") + name;
}

// Reads one section into `out`; entries of the wrong type are reported and skipped.
void readSection(const json& root, const char* section, const std::string& file, PrefMap& out,
                 std::vector<std::string>& warnings) {
    auto it = root.find(section);
    if (it == root.end()) return;
    const std::string where = "prefs: " + file + ": ";
    const std::string_view kind = section;
    if (!it->is_object()) {
        warnings.push_back(where + "\"" + section + "\" is not an object (" + it->type_name() + "), skipped");
        return;
    }
    for (const auto& [key, v] : it->items()) {
        const std::string name = std::string(section) + " " + quoted(key);
        std::optional<PrefValue> value;
        std::string why;
        if (v.is_string() && v.get_ref<const std::string&>() == kOutOfRange) {
            why = kind == kInts ? "is out of int range" : kind == kFloats ? "is out of float range"
                                                                          : "is a number out of range, not a string";
        } else if (kind == kInts) {
            if (v.is_number_unsigned()) {
                if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX))
                    value = static_cast<int>(v.get<std::uint64_t>());
                else
                    why = "is out of int range";
            } else if (v.is_number_integer()) {
                std::int64_t n = v.get<std::int64_t>();
                if (n >= INT_MIN && n <= INT_MAX)
                    value = static_cast<int>(n);
                else
                    why = "is out of int range";
            } else {
                why = "is " + typeName(v) + ", not an integer";
            }
        } else if (kind == kFloats) {
            if (v.is_number()) {
                float f = static_cast<float>(v.get<double>());
                if (std::isfinite(f))
                    value = f;
                else
                    why = "is out of float range";
            } else {
                why = "is " + typeName(v) + ", not a number";
            }
        } else {
            if (v.is_string())
                value = v.get<std::string>();
            else
                why = "is " + typeName(v) + ", not a string";
        }
        if (!value) {
            warnings.push_back(where + name + " " + why + ", skipped");
            continue;
        }
        if (!out.emplace(key, std::move(*value)).second)
            warnings.push_back(where + name + " is already stored under another type, skipped");
    }
}

}  // namespace

std::string encode(const PrefMap& values) {
    json ints = json::object(), floats = json::object(), strings = json::object();
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int>(&value))
            ints[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            floats[key] = decimalFor(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    // The tag goes first so that a person opening the file sees at once what it is.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["format"] = kFormatTag;
    root[kInts] = std::move(ints);
    root[kFloats] = std::move(floats);
    root[kStrings] = std::move(strings);
    return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

Decoded decode(const std::string& text, const std::string& fileName) {
    Decoded out;
    json root;
    try {
        root = json::parse(markNumbersOutOfRange(text));
    } catch (const json::parse_error& e) {
        out.problem = text.empty() ? "empty"
                                   : "not valid JSON, truncated or damaged near byte " +
                                         std::to_string(e.byte);
        return out;
    } catch (const std::exception&) {
        out.problem = "not valid JSON";
        return out;
    }
    auto tag = root.is_object() ? root.find("format") : root.end();
    if (!root.is_object() || tag == root.end() || *tag != kFormatTag) {
        out.problem = std::string("not a preferences file: no \"format\": \"") + kFormatTag + "\"";
        return out;
    }
    PrefMap values;
    for (const char* section : {kInts, kFloats, kStrings})
        readSection(root, section, fileName, values, out.warnings);
    for (const auto& [member, v] : root.items()) {
        (void)v;
        if (member != "format" && member != kInts && member != kFloats && member != kStrings)
            out.warnings.push_back("prefs: " + fileName + ": unknown member " + quoted(member) + " skipped");
    }
    out.values = std::move(values);
    return out;
}

}  // namespace gr::prefs_codec
