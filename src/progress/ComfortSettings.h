#pragma once
// The player's comfort choices from the second settings page (hand, motion, vibration, how
// hazards are drawn): one
// switch each, kept in the store and read by the level's behaviours when they
// need them, so a change shows in the next level without any hand-off between scenes.
#include <string>
#include <string_view>

#include "platform/data/FieldCodec.h"

namespace gr {

enum class Comfort { LeftHanded, CalmMotion, Haptics, HazardOutline };

/// Whether the choice is on now (reads the store; game thread).
bool comfortOn(Comfort c);
/// Turns the choice on or off in the store (written at once, saved with the store's next flush).
void setComfort(Comfort c, bool on);

/// The moments the player feels in the hand, where the device can vibrate.
enum class Feel { Death, Coin, Placed };
/// A short vibration pulse for `moment`, unless the player switched vibration off.
void feel(Feel moment);

/// The choice's name in scene data ("LeftHanded", "CalmMotion", "Haptics", "HazardOutline").
std::string_view comfortName(Comfort c);

/// Scene data names a choice by its name; any other string fails the load, naming the choices.
template <>
struct FieldCodec<Comfort> {
    static bool read(const nlohmann::json& j, Comfort& v, LoadContext& ctx, std::string& e);
    static void copy(Comfort& d, const Comfort& s, CopyContext&) { d = s; }
};

}  // namespace gr
