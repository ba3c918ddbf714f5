#pragma once
// The text form of the preferences file (described in docs/prefs.md): a JSON object with one
// section per value type, so every key keeps its type across a restart.

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gr {

/// One stored value; the alternative is the key's type.
using PrefValue = std::variant<int, float, std::string>;
/// All stored values by case-sensitive key, ordered so the file is stable and diffs well.
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

namespace prefs_codec {

/// The value of the "format" member that marks a preferences file.
inline constexpr const char* kFormatTag = "gridrun-prefs";

/// Encodes every entry. Floats must be finite (the store guarantees it). Never throws on odd
/// bytes: invalid UTF-8 in keys or strings is written as U+FFFD.
std::string encode(const PrefMap& values);

/// Outcome of decoding one file.
struct Decoded {
    std::optional<PrefMap> values;      ///< empty: the file as a whole is unusable
    std::string problem;                ///< why it is unusable (truncated, not JSON, not ours)
    std::vector<std::string> warnings;  ///< entries skipped in a usable file, each naming file and key
};

/// Decodes `text` read from `fileName` (used only in messages). Never throws.
Decoded decode(const std::string& text, const std::string& fileName);

}  // namespace prefs_codec
}  // namespace gr
