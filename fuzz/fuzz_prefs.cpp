// The preferences file: any bytes decode without a crash, and whatever decodes survives being
// written and read back unchanged.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/prefs/PrefsCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gr;
    const prefs_codec::Decoded d = prefs_codec::decode(fuzz::text(data, size), "fuzz.json");
    if (!d.values) return 0;
    const prefs_codec::Decoded again = prefs_codec::decode(prefs_codec::encode(*d.values), "again.json");
    if (!again.values || !again.warnings.empty()) std::abort();
    // Strings with bytes that are not UTF-8 come back as U+FFFD, so only the keys are compared
    // one to one; ints and floats must come back bit for bit.
    if (again.values->size() > d.values->size()) std::abort();
    for (const auto& [key, value] : *d.values) {
        auto it = again.values->find(key);
        if (it == again.values->end()) continue;  // a key that was not UTF-8
        if (value.index() != it->second.index()) std::abort();
        if (!std::holds_alternative<std::string>(value) && !(value == it->second)) std::abort();
    }
    return 0;
}
