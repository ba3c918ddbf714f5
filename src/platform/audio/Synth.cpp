#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/audio/SynthCommon.h"

namespace gr {

namespace synth {

bool readLevel(Fields& f, Level& level) {
    if (f.has("volume") && f.has("peak")) return f.diag().fail(f.at("peak"), "give either volume or peak, not both");
    if (f.has("peak")) {
        level.normalize = true;
        return f.number("peak", level.peakDb, -40.0f, 0.0f);
    }
    return f.number("volume", level.volume, 0.0f, 4.0f);
}

void applyLevel(const Level& level, std::vector<float>& samples) {
    float gain = level.volume;
    if (level.normalize) {
        float peak = 0.0f;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        gain = peak > 0.0f ? std::pow(10.0f, level.peakDb / 20.0f) / peak : 1.0f;
    }
    for (float& s : samples) s = std::clamp(s * gain, -1.0f, 1.0f);
}

}  // namespace synth

namespace {

std::shared_ptr<const AudioClip> run(ClipKind kind, const std::string& jsonText, const std::string& file,
                                     std::string& error, std::size_t* checkedFrames) {
    synth::Diag diag(file);
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error or a number beyond a double's range (1e309): the file is refused either way.
        // e.what() carries the byte position; keep only the library's explanation after it.
        std::string what = e.what();
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        error = file + ": not valid JSON: " + what;
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip = kind == ClipKind::Sound ? synth::renderSound(root, diag, checkedFrames)
                                                              : synth::renderMusic(root, diag, checkedFrames);
    if (!diag.ok() || !clip) {
        error = diag.ok() ? file + ": could not be rendered" : diag.error();
        return nullptr;
    }
    return clip;
}

std::shared_ptr<const AudioClip> runFile(ClipKind kind, const std::string& path, std::string& error,
                                         std::size_t* checkedFrames) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return run(kind, text.str(), path, error, checkedFrames);
}

}  // namespace

std::shared_ptr<const AudioClip> synthesize(ClipKind kind, const std::string& jsonText, const std::string& file,
                                            std::string& error) {
    return run(kind, jsonText, file, error, nullptr);
}

std::shared_ptr<const AudioClip> synthesizeFile(ClipKind kind, const std::string& path, std::string& error) {
    return runFile(kind, path, error, nullptr);
}

bool checkDefinition(ClipKind kind, const std::string& jsonText, const std::string& file, std::string& error,
                     std::size_t* frames) {
    std::size_t n = 0;
    if (!run(kind, jsonText, file, error, &n)) return false;
    if (frames) *frames = n;
    return true;
}

bool checkDefinitionFile(ClipKind kind, const std::string& path, std::string& error, std::size_t* frames) {
    std::size_t n = 0;
    if (!runFile(kind, path, error, &n)) return false;
    if (frames) *frames = n;
    return true;
}

}  // namespace gr
