/*
 * Turns JSON definitions into clips, or only checks them. Each entry point goes through
 * startSynthesis, which parses the text, hands it to the sound or music reader and reduces any
 * failure to null plus one error line. The rendering it returns is then stepped by the caller, run
 * to its end by finish(), or dropped unrendered by the checks. The level reading and the levelling
 * pass that renderers share are here too.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/audio/SynthCommon.h"

namespace gr {

namespace synth {

// With neither key given, the level keeps its defaults and the result only tells whether an
// earlier error exists.
bool readLevel(Fields& f, Level& level) {
    if (f.has("volume") && f.has("peak")) return f.diag().fail(f.at("peak"), "give either volume or peak, not both");
    if (f.has("peak")) {
        level.normalize = true;
        return f.number("peak", level.peakDb, -40.0f, 0.0f);
    }
    return f.number("volume", level.volume, 0.0f, 4.0f);
}

// Both passes share at_ as their position, so the sample count must not change between calls. With
// normalizing, 100000 samples take two calls to scan (65536, then 34464) and two more to scale;
// without it the scan is skipped.
bool LevelPass::step() {
    if (level_.normalize && !scanned_) {
        const std::size_t end = std::min(samples_.size(), at_ + kRun);
        for (; at_ < end; ++at_) peak_ = std::max(peak_, std::fabs(samples_[at_]));
        if (at_ < samples_.size()) return false;
        // For peakDb = -6 and a loudest sample of 2.0 the target is about 0.501 and the gain about
        // 0.25. A silent clip gets gain 1, which avoids dividing by zero.
        gain_ = peak_ > 0.0f ? std::pow(10.0f, level_.peakDb / 20.0f) / peak_ : 1.0f;
        scanned_ = true;
        // Rewinds for the gain pass, which starts on the next call.
        at_ = 0;
        return false;
    }
    if (!level_.normalize) gain_ = level_.volume;
    const std::size_t end = std::min(samples_.size(), at_ + kRun);
    for (; at_ < end; ++at_) samples_[at_] = std::clamp(samples_[at_] * gain_, -1.0f, 1.0f);
    return at_ == samples_.size();
}

}  // namespace synth

bool ClipRendering::stepUntil(std::chrono::steady_clock::time_point deadline) {
    // The clock is read only after a slice, so a call can overrun the deadline by up to one slice.
    while (!step())
        if (std::chrono::steady_clock::now() >= deadline) return false;
    return true;
}

namespace {

// The one way a clip is rendered, whole or in slices: the same steps in the same order.
std::shared_ptr<const AudioClip> finish(std::unique_ptr<ClipRendering> rendering) {
    // A failed start arrives as null with its error already set, so it is just passed on.
    if (!rendering) return nullptr;
    while (!rendering->step()) {
    }
    return rendering->clip();
}

bool readText(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream out;
    // An empty file yields empty text and still counts as read; the JSON parser then refuses it.
    out << in.rdbuf();
    text = out.str();
    return true;
}

}  // namespace

std::unique_ptr<ClipRendering> startSynthesis(ClipKind kind, const std::string& jsonText, const std::string& file,
                                              std::string& error) {
    synth::Diag diag(file);
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error or a number beyond a double's range (1e309): the file is refused either way.
        // e.what() carries the byte position; keep only the library's explanation after it.
        std::string what = e.what();
        // The library's bracketed prefix spells it "parse_error" with an underscore, so the search
        // skips that and stops at the readable part. Messages without the phrase stay whole.
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        error = file + ": not valid JSON: " + what;
        return nullptr;
    }
    auto rendering = kind == ClipKind::Sound ? synth::startSound(root, diag) : synth::startMusic(root, diag);
    // The generic message covers a null rendering for which no field error was recorded.
    if (!diag.ok() || !rendering) {
        error = diag.ok() ? file + ": could not be rendered" : diag.error();
        return nullptr;
    }
    return rendering;
}

std::unique_ptr<ClipRendering> startSynthesisFile(ClipKind kind, const std::string& path, std::string& error) {
    std::string text;
    if (!readText(path, text, error)) return nullptr;
    return startSynthesis(kind, text, path, error);
}

std::shared_ptr<const AudioClip> synthesize(ClipKind kind, const std::string& jsonText, const std::string& file,
                                            std::string& error) {
    return finish(startSynthesis(kind, jsonText, file, error));
}

std::shared_ptr<const AudioClip> synthesizeFile(ClipKind kind, const std::string& path, std::string& error) {
    return finish(startSynthesisFile(kind, path, error));
}

bool checkDefinition(ClipKind kind, const std::string& jsonText, const std::string& file, std::string& error,
                     std::size_t* frames) {
    auto rendering = startSynthesis(kind, jsonText, file, error);
    if (!rendering) return false;
    // The length is set when the rendering is constructed, so no step is needed; on failure
    // `frames` is left untouched.
    if (frames) *frames = rendering->frames();
    return true;
}

bool checkDefinitionFile(ClipKind kind, const std::string& path, std::string& error, std::size_t* frames) {
    std::string text;
    return readText(path, text, error) && checkDefinition(kind, text, path, error, frames);
}

}  // namespace gr
