/*
 * Converts between share codes and replays, one function for each direction, with the result on
 * stdout and a reason on stderr. Both check their input before they pay for an engine, then use a
 * quiet one to look up what the conversion needs from the game data. The engine lives only as long
 * as the call.
 */
#include "BuildCodes.h"

#include <cstdio>

#include "ReplayFile.h"
#include "build/BuildCodeReplay.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneManager.h"

namespace gr::app {

namespace {
/// A quiet engine without a window, its build order loaded; nullptr after printing why not.
std::unique_ptr<Engine> quietEngine(const std::filesystem::path& dataDir) {
    EngineConfig config;
    config.dataDir = dataDir;
    config.headless = true;
    auto engine = std::make_unique<Engine>(config);
    engine->trace().setQuiet(true);
    std::string error;
    if (!engine->scenes().loadBuildOrder(error)) {
        std::fprintf(stderr, "gridrun: %s\n", error.c_str());
        return nullptr;
    }
    return engine;
}
}  // namespace

int printReplayOfCode(const std::string& code, const std::filesystem::path& dataDir) {
    buildcode::Build build;
    std::string error;
    if (!buildcode::decode(code, build, error)) {
        std::fprintf(stderr, "gridrun: %s\n", error.c_str());
        return 2;
    }
    auto engine = quietEngine(dataDir);
    if (!engine) return 2;
    auto stock = stockOf(*engine, build.level, error);
    // An empty refusal means the build is accepted. A missing stock skips this call and leaves the
    // reason from stockOf in error, so the one test below covers both cases.
    if (stock) error = buildcode::refusal(build, build.level, *stock);
    if (!error.empty()) {
        std::fprintf(stderr, "gridrun: %s\n", error.c_str());
        return 2;
    }
    std::printf("%s\n", replayForBuild(build).dump(1).c_str());
    return 0;
}

int printCodeOfReplay(const std::string& replayFile, const std::filesystem::path& dataDir) {
    Replay replay;
    std::string error;
    if (!readReplayFile(replayFile, replay, error)) {
        // The message already starts with "gridrun:", so no prefix is added here.
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    auto engine = quietEngine(dataDir);
    if (!engine) return 2;
    auto build = buildOfReplay(*engine, replay, error);
    std::string code = build ? buildcode::encode(*build, error) : std::string();
    // An empty code stands for both failures, no build from the replay and a build that could not
    // be encoded; error holds the reason.
    if (code.empty()) {
        std::fprintf(stderr, "gridrun: %s: %s\n", replayFile.c_str(), error.c_str());
        return 2;
    }
    std::printf("%s\n", code.c_str());
    return 0;
}

}  // namespace gr::app
