#include "platform/audio/ClipLibrary.h"

#include <cctype>
#include <system_error>

#include "platform/audio/Synth.h"

namespace gr {

bool ClipLibrary::validName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

std::shared_ptr<const AudioClip> ClipLibrary::get(const std::string& name, std::string& error) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    if (!validName(name)) {
        error = "\"" + name + "\" is not a sound name (letters, digits, '_' and '-')";
        return nullptr;
    }
    const std::pair<const char*, ClipKind> places[] = {{"sounds", ClipKind::Sound}, {"music", ClipKind::Music}};
    for (const auto& [folder, kind] : places) {
        const std::filesystem::path file = dataDir_ / folder / (name + ".json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        // Errors name the file relative to the data folder, as the developer knows it.
        auto clip = synthesizeFile(kind, file.string(), error);
        if (!clip) {
            const std::string full = file.string(), shown = std::string(folder) + "/" + name + ".json";
            if (error.compare(0, full.size(), full) == 0) error = shown + error.substr(full.size());
            return nullptr;
        }
        cache_.emplace(name, clip);
        return clip;
    }
    error = "no sound or music named \"" + name + "\" (sounds/" + name + ".json or music/" + name + ".json)";
    return nullptr;
}

}  // namespace gr
