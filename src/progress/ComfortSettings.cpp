/*
 * Translates each comfort choice between its enum value, its name in scene data and an on/off flag
 * in the preferences. One table holds all of that, and the store access and the scene loading both
 * look choices up in it. Nothing is cached, so feel() follows a change of the vibration switch
 * from its next call.
 */
#include "progress/ComfortSettings.h"

#include <array>

#include "progress/PrefKeys.h"
#include "platform/app/Haptics.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"

namespace gr {

namespace {
struct ComfortKey {
    Comfort comfort;
    const char* name;
    const char* key;
    /// The stored 1 means "off" (for choices that are on for a fresh installation).
    bool storedAsOff;
};

constexpr std::array<ComfortKey, 4> kComforts{{
    {Comfort::LeftHanded, "LeftHanded", prefkeys::kLeftHanded, false},
    {Comfort::CalmMotion, "CalmMotion", prefkeys::kCalmMotion, false},
    {Comfort::Haptics, "Haptics", prefkeys::kHapticsOff, true},
    {Comfort::HazardOutline, "HazardOutline", prefkeys::kHazardOutline, false},
}};

// A value that is not in the table gets the first entry, so callers can use the reference without
// a check.
const ComfortKey& entry(Comfort c) {
    for (const ComfortKey& k : kComforts)
        if (k.comfort == c) return k;
    return kComforts[0];
}
}  // namespace

bool comfortOn(Comfort c) {
    const ComfortKey& k = entry(c);
    // The comparison flips choices stored as "off": Haptics with 0 stored gives false != true, so
    // on, while LeftHanded with 0 gives off.
    return (prefs().getInt(k.key) != 0) != k.storedAsOff;
}

void setComfort(Comfort c, bool on) {
    const ComfortKey& k = entry(c);
    // The same flip for writing: turning Haptics off stores 1, turning LeftHanded off stores 0.
    prefs().setInt(k.key, on != k.storedAsOff ? 1 : 0);
}

void feel(Feel moment) {
    if (!comfortOn(Comfort::Haptics)) return;
    // A death is a firm knock; a coin and a placed object only a tick under the thumb.
    switch (moment) {
        case Feel::Death: haptics::pulse(0.25f, 0.9f); break;
        case Feel::Coin: haptics::pulse(0.05f, 0.5f); break;
        case Feel::Placed: haptics::pulse(0.03f, 0.4f); break;
    }
}

std::string_view comfortName(Comfort c) { return entry(c).name; }

// On failure `v` keeps its value and `e` lists every accepted name followed by what was found.
bool FieldCodec<Comfort>::read(const nlohmann::json& j, Comfort& v, LoadContext&, std::string& e) {
    if (j.is_string()) {
        for (const ComfortKey& k : kComforts)
            if (j.get<std::string>() == k.name) {
                v = k.comfort;
                return true;
            }
    }
    e = "expected one of";
    for (const ComfortKey& k : kComforts) e += std::string(" \"") + k.name + "\"";
    e += ", got ";
    if (j.is_string()) {
        e += '"';
        e += j.get<std::string>();
        e += '"';
    } else {
        e += jsonTypeName(j);
    }
    return false;
}

}  // namespace gr
