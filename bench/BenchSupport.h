#pragma once
// Shared helpers of the benchmark programs: where the data and the solution replays are, clocks,
// percentiles, and a quiet headless engine. Header only: every bench/*.cpp is its own program.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneManager.h"
#include "platform/replay/Replay.h"

namespace gr::bench {

namespace fs = std::filesystem;

/// The data folder the benchmarks run on: $GRIDRUN_BENCH_DATA (bench/run points it at the shipped
/// data plus the bench fixtures), else the source tree's data folder.
inline fs::path dataDir() {
    if (const char* d = std::getenv("GRIDRUN_BENCH_DATA"); d && *d) return d;
    return GRIDRUN_DATA_DIR;
}

/// The folder of solution replays: $GRIDRUN_BENCH_SOLUTIONS, else <data>/solutions.
inline fs::path solutionsDir() {
    if (const char* d = std::getenv("GRIDRUN_BENCH_SOLUTIONS"); d && *d) return d;
    return dataDir() / "solutions";
}

/// A solution replay, parsed.
struct Solution {
    std::string name;  ///< file name without .json
    fs::path file;
    Replay replay;
    std::string scene;  ///< the scene it starts in (the replay's, or the first of the build order)
};

inline bool readJsonFile(const fs::path& p, nlohmann::json& out, std::string& error) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        error = "cannot read " + p.string();
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    out = nlohmann::json::parse(ss.str(), nullptr, false);
    if (out.is_discarded()) {
        error = p.string() + ": broken JSON";
        return false;
    }
    return true;
}

/// The build order of the bench data folder (empty when it has none).
inline std::vector<std::string> buildOrder() {
    nlohmann::json doc;
    std::string error;
    std::vector<std::string> out;
    if (!readJsonFile(dataDir() / "build-order.json", doc, error) || !doc.contains("scenes")) return out;
    for (const auto& s : doc["scenes"])
        if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

/// Every solution replay, sorted by name. One that does not parse is reported and left out.
inline std::vector<Solution> solutions() {
    std::vector<Solution> out;
    std::error_code ec;
    if (!fs::is_directory(solutionsDir(), ec)) return out;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(solutionsDir(), ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    auto order = buildOrder();
    for (const auto& f : files) {
        Solution s;
        s.name = f.stem().string();
        s.file = f;
        nlohmann::json doc;
        std::string error;
        if (!readJsonFile(f, doc, error) || !parseReplay(doc, s.replay, error)) {
            std::fprintf(stderr, "bench: skipping %s: %s\n", f.string().c_str(), error.c_str());
            continue;
        }
        s.scene = !s.replay.scene.empty() ? s.replay.scene : (order.empty() ? "" : order.front());
        out.push_back(std::move(s));
    }
    return out;
}

/// Seconds on a clock: wall (steady), this thread's CPU, or the whole process's CPU (every thread).
inline double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
inline double cpuClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}
inline double threadCpuNow() { return cpuClock(CLOCK_THREAD_CPUTIME_ID); }
inline double processCpuNow() { return cpuClock(CLOCK_PROCESS_CPUTIME_ID); }

/// The p-th percentile (0..100) by nearest rank; 0 for no samples.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * v.size()));
    rank = std::clamp<size_t>(rank, 1, v.size());
    return v[rank - 1];
}

/// Resident memory of this process now, in MiB.
inline double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Peak resident memory of this process so far, in MiB.
inline double peakResidentMiB() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

/// A headless engine on the bench data folder with its build order read, printing nothing (the
/// game's log lines would otherwise flood the benchmark output). With `prefetchClips` it renders
/// every sound and music loop ahead on a worker, as the windowed game does; the replay runner
/// does not.
inline std::unique_ptr<Engine> makeEngine(bool prefetchClips = false) {
    EngineConfig c;
    c.dataDir = dataDir();
    c.headless = true;
    auto e = std::make_unique<Engine>(c);
    e->trace().setQuiet(true);
    std::string error;
    if (!e->scenes().loadBuildOrder(error)) std::fprintf(stderr, "bench: %s\n", error.c_str());
    if (prefetchClips) {
        ClipLibrary& clips = e->system<AudioSystem>().clips();
        clips.prefetch(clips.names());
    }
    return e;
}

/// The replay's steps before the first one matching `pred` (e.g. the build stage of a solution).
template <class Pred>
Replay replayBefore(const Replay& r, Pred pred) {
    Replay out = r;
    out.steps.clear();
    for (const auto& s : r.steps) {
        if (pred(s)) break;
        out.steps.push_back(s);
    }
    return out;
}

}  // namespace gr::bench
