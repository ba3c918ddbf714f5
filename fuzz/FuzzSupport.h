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

/// A folder of this process's own under the temporary folder, made on first use.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gridrun-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return std::filesystem::path(tmpl);
    }();
    return dir;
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
