#pragma once
// The audio mixer as a field of game behaviours ("audioMixer": "Main" in scene data).

#include <string>

#include "platform/data/FieldCodec.h"

namespace gr {

/// A handle to the game's one mixer, set from scene data. Forwards to mixer(); holds no state,
/// so copies are free. Game thread.
class AudioMixer {
public:
    /// Name the mixer goes by in scene data.
    static constexpr const char* kName = "Main";

    /// Sets an exposed parameter ("SoundsVolume", "MusicVolume") in decibels; see Mixer::setFloat.
    bool setFloat(const std::string& param, float dB) const;
    /// Reads an exposed parameter in decibels; see Mixer::getFloat.
    bool getFloat(const std::string& param, float& out) const;
};

template <>
struct FieldCodec<AudioMixer> {
    static bool read(const nlohmann::json& j, AudioMixer&, LoadContext&, std::string& e) {
        if (!j.is_string() || j.get<std::string>() != AudioMixer::kName) {
            e = std::string("expected the mixer's name \"") + AudioMixer::kName + "\"";
            return false;
        }
        return true;
    }
    static void copy(AudioMixer&, const AudioMixer&, CopyContext&) {}
};

}  // namespace gr
