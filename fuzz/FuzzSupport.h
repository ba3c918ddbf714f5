#pragma once
// Shared set-up of the fuzz targets: a quiet headless engine on the shipped data, made once per
// process, and a private folder for targets whose loader reads a file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"

namespace gr::fuzz {

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline void removeScratch();

/// A folder of this process's own under the temporary folder, made on first use and removed when
/// the run ends normally (a crash leaves it behind).
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gridrun-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return std::filesystem::path(tmpl);
    }();
    // Registered once `dir` is made, so it runs before `dir` itself is destroyed at exit.
    [[maybe_unused]] static const bool removedAtExit = std::atexit(removeScratch) == 0;
    return dir;
}

inline void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratch(), ec);
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

/// A headless engine whose data folder is `dataDir`, alive for the whole run. It is never destroyed:
/// at exit the engine's object table (a static of its own) may already be gone, and tearing the
/// scene down after it would read freed memory.
inline Engine& engineOn(const std::filesystem::path& dataDir) {
    static Engine* eng = [&] {
        Prefs::setLogSink([](const std::string&) {});
        EngineConfig config;
        config.dataDir = dataDir;
        config.headless = true;
        auto* e = new Engine(config);
        e->trace().setQuiet(true);
        return e;
    }();
    return *eng;
}

}  // namespace gr::fuzz
