#include "platform/prefs/Prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/prefs/DurableFile.h"

namespace gr {
namespace fs = std::filesystem;

namespace {

Prefs::LogSink& sinkSlot() {
    static Prefs::LogSink sink;
    return sink;
}

// Same type and the same bits: a write of the value already stored changes nothing on disk.
bool sameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) return std::memcmp(fa, &std::get<float>(b), sizeof(float)) == 0;
    return a == b;
}

// Far beyond any real store (a few kilobytes), and small enough to read in a blink: a bigger file
// is not ours, or not any more, and is left alone.
constexpr std::size_t kMaxFileBytes = 4u << 20;

const char* envOrNull(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

}  // namespace

Prefs::Prefs() = default;

Prefs::Prefs(fs::path file) : file_(prefs_io::followLinks(file)) {
    try {
        if (file_.empty()) {
            refuse("(an empty path)", "names no file");
            return;
        }
        // Only a file can be the store: a folder, a device or a pipe at the path is left exactly as
        // it is, whatever a typo in a variable points at.
        if (std::string why = prefs_io::whyNotAFile(file_); !why.empty()) {
            refuse(file_ == file ? file.string() : file.string() + " (a link to " + file_.string() + ")", why);
            return;
        }
        load();
    } catch (const std::exception& e) {
        // Only memory exhaustion gets here; start empty rather than take the game down.
        values_.clear();
        warnings_.push_back("prefs: " + file_.string() + " could not be loaded (" + e.what() +
                            "), starting empty");
        log(warnings_.back());
    }
}

Prefs::~Prefs() {
    try {
        flush();
    } catch (...) {
    }
}

Prefs::Prefs(Prefs&& o) noexcept
    : file_(std::move(o.file_)),
      values_(std::move(o.values_)),
      warnings_(std::move(o.warnings_)),
      lastError_(std::move(o.lastError_)),
      dirty_(std::exchange(o.dirty_, false)),
      mainIsGood_(std::exchange(o.mainIsGood_, false)),
      damagedMainLeft_(std::exchange(o.damagedMainLeft_, false)) {
    o.file_.clear();
    o.values_.clear();
}

Prefs& Prefs::operator=(Prefs&& o) noexcept {
    if (this != &o) {
        try {
            flush();
        } catch (...) {
        }
        file_ = std::move(o.file_);
        values_ = std::move(o.values_);
        warnings_ = std::move(o.warnings_);
        lastError_ = std::move(o.lastError_);
        dirty_ = std::exchange(o.dirty_, false);
        mainIsGood_ = std::exchange(o.mainIsGood_, false);
        damagedMainLeft_ = std::exchange(o.damagedMainLeft_, false);
        o.file_.clear();
        o.values_.clear();
    }
    return *this;
}

int Prefs::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float Prefs::getFloat(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string Prefs::getString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

void Prefs::setInt(const std::string& key, int v) {
    set(key, v);
}

void Prefs::setFloat(const std::string& key, float v) {
    if (!std::isfinite(v)) {
        // JSON has no NaN or infinity; storing 0 keeps what the game reads now equal to what it
        // reads after a restart.
        log("prefs: float \"" + key + "\" is not finite (" + (std::isnan(v) ? "nan" : "inf") +
            "), stored as 0");
        v = 0.0f;
    }
    set(key, v);
}

void Prefs::setString(const std::string& key, const std::string& v) {
    set(key, v);
}

bool Prefs::hasKey(const std::string& key) const {
    return values_.find(key) != values_.end();
}

void Prefs::set(const std::string& key, PrefValue v) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (sameValue(it->second, v)) return;
        it->second = std::move(v);
    } else {
        values_.emplace(key, std::move(v));
    }
    dirty_ = true;
}

bool Prefs::save() {
    if (file_.empty()) {
        dirty_ = false;
        lastError_.clear();
        return true;
    }
    if (damagedMainLeft_) {
        std::string note;
        if (!setAsideDamagedMain(note)) {
            lastError_ = "prefs: not saving over damaged " + file_.string() + ": " + note;
            log(lastError_);
            return false;
        }
    }
    std::string err =
        prefs_io::replaceDurably(file_, prefs_codec::encode(values_), mainIsGood_, backupFile());
    if (!err.empty()) {
        lastError_ = "prefs: save failed, " + err;
        log(lastError_);
        return false;
    }
    dirty_ = false;
    mainIsGood_ = true;
    lastError_.clear();
    return true;
}

void Prefs::flush() {
    if (dirty_) save();
}

bool Prefs::dirty() const {
    return dirty_;
}

const fs::path& Prefs::file() const {
    return file_;
}

fs::path Prefs::backupFile() const {
    if (file_.empty()) return {};
    fs::path bak = file_;
    bak += ".bak";
    return bak;
}

const std::vector<std::string>& Prefs::loadWarnings() const {
    return warnings_;
}

const std::string& Prefs::lastError() const {
    return lastError_;
}

void Prefs::refuse(const std::string& what, const std::string& why) {
    file_.clear();
    values_.clear();
    warnings_.push_back("prefs: " + what + " " + why + "; playing on a store in memory, nothing will be saved");
    log(warnings_.back());
}

void Prefs::load() {
    const fs::path bak = backupFile();
    loadMainOrBackup();
    if (file_.empty()) return;
    if (std::string why = prefs_io::whyNotAFile(bak); !why.empty()) {
        warnings_.push_back("prefs: " + bak.string() + " " + why + "; saving without a backup");
        log(warnings_.back());
    }
}

void Prefs::loadMainOrBackup() {
    const fs::path bak = backupFile();
    std::string problem;
    switch (loadFrom(file_, false, problem)) {
        case Load::loaded:
        case Load::missing:  // no file yet: a fresh installation
            return;
        case Load::unreadable:
            // The file may be sound and only out of reach for now: never move it or write over it.
            refuse(file_.string(), problem);
            return;
        case Load::damaged:
            break;
    }

    // The main file is damaged. It is never written over: it goes aside for a person to look at,
    // and the backup (the file as it was one save earlier) takes its place if it is sound.
    std::string note;
    setAsideDamagedMain(note);
    std::string line = "prefs: " + file_.string() + " " + problem + ", " + note;

    std::string bakProblem;
    const Load fromBackup = loadFrom(bak, true, bakProblem);
    if (fromBackup == Load::loaded) {
        line += "; using backup " + bak.string();
        dirty_ = true;  // the next flush writes a sound main file again
    } else if (fromBackup == Load::missing) {
        line += "; no backup, starting empty";
    } else if (fromBackup == Load::unreadable) {
        line += "; backup " + bak.string() + " " + bakProblem + ", starting empty";
    } else {
        std::string err;
        auto aside = prefs_io::moveAside(bak, err);
        line += "; backup " + bak.string() + " " + bakProblem + " (" +
                (aside ? "kept as " + aside->string() : "left in place: " + err) + "), starting empty";
    }
    // The summary goes first: it is the line that matters to whoever reads the log.
    warnings_.insert(warnings_.begin(), line);
    for (const auto& w : warnings_) log(w);
}

// Loads `path` into the store; `problem` says why it did not.
Prefs::Load Prefs::loadFrom(const fs::path& path, bool isBackup, std::string& problem) {
    prefs_io::ReadResult read = prefs_io::readWhole(path, kMaxFileBytes);
    if (!read.exists) return Load::missing;
    if (!read.bytes) {
        problem = "cannot be read (" + read.error + ")";
        return Load::unreadable;
    }
    prefs_codec::Decoded decoded = prefs_codec::decode(*read.bytes, path.string());
    if (!decoded.values) {
        problem = "is corrupt (" + decoded.problem + ")";
        return Load::damaged;
    }
    values_ = std::move(*decoded.values);
    warnings_.insert(warnings_.end(), decoded.warnings.begin(), decoded.warnings.end());
    if (!isBackup) {
        mainIsGood_ = true;
        for (const auto& w : warnings_) log(w);
    }
    return Load::loaded;
}

bool Prefs::setAsideDamagedMain(std::string& note) {
    std::string err;
    if (auto aside = prefs_io::moveAside(file_, err)) {
        damagedMainLeft_ = false;
        note = "kept as " + aside->string();
        return true;
    }
    damagedMainLeft_ = true;
    note = "could not be moved aside (" + err + ") and will not be written over";
    return false;
}

void Prefs::log(const std::string& line) const {
    if (const LogSink& sink = sinkSlot())
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void Prefs::setLogSink(LogSink sink) {
    sinkSlot() = std::move(sink);
}

fs::path Prefs::defaultFile() {
    if (const char* p = envOrNull("GRIDRUN_PREFS")) return fs::path(p);
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = envOrNull("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return fs::path(xdg) / "gridrun" / "prefs.json";
    const char* home = envOrNull("HOME");
    if (!home) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
    }
    if (home) return fs::path(home) / ".local" / "share" / "gridrun" / "prefs.json";
    return fs::path("gridrun") / "prefs.json";
}

}  // namespace gr
