/*
 * Plays one replay in an engine without a window and turns the outcome into an exit code. The
 * replay is read first, then screen, preferences and trace are set on the engine before the build
 * order is loaded and the run starts. A callback given to the run takes the screenshot on the way.
 */
#include "Headless.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Screenshot.h"
#include "platform/replay/Replay.h"
#include "ReplayFile.h"
#include "TracePrinter.h"

namespace gr::app {

int runHeadless(const Options& opt, const std::filesystem::path& dataDir) {
    Replay replay;
    std::string error;
    if (!readReplayFile(opt.replay, replay, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    EngineConfig config;
    config.dataDir = dataDir;
    config.headless = true;
    Engine engine(config);
    // A recorded run plays on the screen it was recorded on, so its presses land where they did.
    if (opt.width > 0) engine.screen() = Screen{opt.width, opt.height};
    else if (replay.screenWidth > 0) engine.screen() = Screen{replay.screenWidth, replay.screenHeight};
    // A headless run never touches the player's own store unless asked to.
    if (!opt.prefs.empty()) engine.setPrefs(std::make_unique<Prefs>(opt.prefs));
    if (opt.trace) engine.trace().setSink(printTrace);
    engine.trace().setQuiet(opt.trace);
    if (!engine.scenes().loadBuildOrder(error)) {
        std::fprintf(stderr, "gridrun: %s\n", error.c_str());
        return 2;
    }

    // Without a screenshot to take, this starts as true and the callback does nothing.
    bool shotTaken = opt.screenshot.empty();
    bool shotFailed = false;
    auto onFrame = [&](double t) {
        // The tolerance allows for rounding in frame times: with --at 1, a frame at 0.9999999999 s
        // counts as 1 s.
        if (shotTaken || t + 1e-9 < opt.screenshotAt) return;
        // Set before saving, so a failed save is not tried again on each later frame.
        shotTaken = true;
        std::string err;
        if (!saveScreenshot(opt.screenshot, err)) {
            std::fprintf(stderr, "gridrun: screenshot: %s\n", err.c_str());
            shotFailed = true;
        }
    };
    ReplayOutcome result = runReplay(engine, replay, onFrame);
    // Comes before the result is checked, so preferences are flushed after a failed replay too.
    engine.prefs().flush();
    if (!result.ok) {
        std::fprintf(stderr, "replay failed: %s\n", result.message.c_str());
        return result.couldNotStart ? 2 : 1;
    }
    // The replay ended before the requested moment, which counts as an error even though its
    // expectations held.
    if (!shotTaken) {
        std::fprintf(stderr, "gridrun: --at %.3f s is past the end of the replay (%.3f s); no screenshot written\n",
                     opt.screenshotAt, engine.clock().unscaledTime());
        return 2;
    }
    return shotFailed ? 2 : 0;
}

}  // namespace gr::app
