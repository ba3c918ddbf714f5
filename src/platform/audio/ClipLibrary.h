#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace gr {

/// Clips by name, synthesized once from <data>/sounds/<name>.json or <data>/music/<name>.json
/// (sounds first) and cached for the rest of the run. Owned by the audio system; game thread.
class ClipLibrary {
public:
    explicit ClipLibrary(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

    /// The clip of that name, rendering it on first use. Null with `error` set (naming the file
    /// and field, or the name) when the name is malformed, unknown or its definition is bad.
    std::shared_ptr<const AudioClip> get(const std::string& name, std::string& error);
    /// Whether a name may name a clip: letters, digits, '_' and '-' only, so data never forms a path.
    static bool validName(const std::string& name);

private:
    std::filesystem::path dataDir_;
    std::map<std::string, std::shared_ptr<const AudioClip>> cache_;
};

}  // namespace gr
