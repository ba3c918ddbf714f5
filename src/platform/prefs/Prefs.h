#pragma once
// The preferences store: everything the game keeps between runs (coins, progress, skins,
// volumes, the saved build). The file format is described in docs/prefs.md.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/prefs/PrefsCodec.h"

namespace gr {

/// The game's persistent key/value store: ints, floats and strings by case-sensitive key.
/// Owned by the application for the whole run and handed to the scenes; main thread only.
/// Reads never fail; writes are visible at once and reach the file on save() or flush().
class Prefs {
public:
    /// Receives each log line of every store (load warnings, failed saves). Default: stderr.
    using LogSink = std::function<void(const std::string& line)>;

    /// In-memory store, never touches disk (tests, headless runs).
    Prefs();
    /// Loads `file` if present; never throws, never crashes. A link at `file` is followed: the file
    /// it names is the store. A damaged file is moved aside and the backup used instead; a path
    /// that is not a file (a folder, a device, a pipe), or a file that cannot be read or is too
    /// large to be ours, is left untouched and the store runs in memory. See loadWarnings().
    explicit Prefs(std::filesystem::path file);
    /// Flushes unsaved changes of a file-backed store (the save at quit).
    ~Prefs();
    /// One store per file: two copies would overwrite each other's saves.
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;
    /// The moved-from store becomes an empty in-memory one.
    Prefs(Prefs&&) noexcept;
    /// Flushes this store first, then takes over `other`.
    Prefs& operator=(Prefs&& other) noexcept;

    /// Absent or differently typed -> 0.
    int getInt(const std::string& key) const;
    /// Absent or differently typed -> 0.0f.
    float getFloat(const std::string& key) const;
    /// Absent or differently typed -> "".
    std::string getString(const std::string& key) const;
    /// A write replaces the key whatever its old type, and is visible at once.
    void setInt(const std::string& key, int v);
    /// As setInt; a NaN or infinity is stored as 0.0f (and logged), since the file cannot hold it.
    void setFloat(const std::string& key, float v);
    /// As setInt.
    void setString(const std::string& key, const std::string& v);
    /// True once the key was written or loaded, whatever its type.
    bool hasKey(const std::string& key) const;
    /// Every key and its value (a recorded run starts from a copy of them).
    const PrefMap& values() const { return values_; }

    /// Explicit save: atomic and durable; false (and a logged line) on I/O error, the store then
    /// stays dirty so a later flush() tries again. An in-memory store returns true.
    bool save();
    /// Saves only if something changed since the last save; called at safe points (scene change,
    /// going to the background, quit).
    void flush();
    /// Something changed since the last successful save (or since loading).
    bool dirty() const;
    /// The main file; empty for an in-memory store.
    const std::filesystem::path& file() const;
    /// `<file>.bak`: the main file as it was before the last save.
    std::filesystem::path backupFile() const;
    /// What loading found, e.g. "prefs: <file> is corrupt (...), kept as <file>.corrupt-1; using backup <file>.bak".
    const std::vector<std::string>& loadWarnings() const;
    /// Reason of the last failed save; empty after a good one.
    const std::string& lastError() const;

    /// $GRIDRUN_PREFS if set, else $XDG_DATA_HOME/gridrun/prefs.json, else
    /// ~/.local/share/gridrun/prefs.json.
    static std::filesystem::path defaultFile();
    /// Set once by the application before it opens a store (main thread); empty -> stderr.
    static void setLogSink(LogSink sink);

private:
    enum class Load { loaded, missing, unreadable, damaged };
    void load();
    void loadMainOrBackup();
    Load loadFrom(const std::filesystem::path& path, bool isBackup, std::string& problem);
    void refuse(const std::string& what, const std::string& why);
    bool setAsideDamagedMain(std::string& note);
    void set(const std::string& key, PrefValue v);
    void log(const std::string& line) const;

    std::filesystem::path file_;
    PrefMap values_;
    std::vector<std::string> warnings_;
    std::string lastError_;
    bool dirty_ = false;
    bool mainIsGood_ = false;  // the file on disk is a sound one (loaded or written by us): worth backing up
    bool damagedMainLeft_ = false;  // a damaged file could not be moved aside: never write over it
};

}  // namespace gr
