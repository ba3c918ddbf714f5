#include "Windowed.h"

#include <cstdio>
#include <memory>

#include "platform/app/Window.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/replay/RunPlayback.h"
#include "platform/replay/RunRecorder.h"
#include "TracePrinter.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "web/BrowserPage.h"
#endif

namespace gr::app {

namespace {

// Everything the windowed game keeps while it runs. It lives on the heap: in a browser the page
// owns the loop, runWindowed returns into it, and the game must outlive that call.
struct WindowedGame {
    explicit WindowedGame(EngineConfig config) : engine(std::move(config)) {}
    Engine engine;
    GameWindow window;
    std::string screenshot;
    double screenshotAt = -1;

    // One frame; false once the game should stop.
    bool frame() {
        if (!window.runOneFrame()) return false;
        if (!screenshot.empty() && engine.clock().unscaledTime() + 1e-9 >= screenshotAt) {
            std::string error;
            if (!window.saveScreenshot(screenshot, error)) std::fprintf(stderr, "gridrun: screenshot: %s\n", error.c_str());
            screenshot.clear();
        }
        return true;
    }
};

std::filesystem::path prefsFile(const Options& opt) {
    if (!opt.prefs.empty()) return opt.prefs;
#ifdef __EMSCRIPTEN__
    return browserPrefsFile();
#else
    return Prefs::defaultFile();
#endif
}

}  // namespace

int runWindowed(const Options& opt, const std::filesystem::path& dataDir) {
    EngineConfig config;
    config.dataDir = dataDir;
    config.headless = false;
    auto game = std::make_unique<WindowedGame>(config);
    Engine& engine = game->engine;
    engine.setPrefs(std::make_unique<Prefs>(prefsFile(opt)));
    // The same event lines as a headless run, in game time: what a tool driving the window reads
    // to know which scene is live and how the run went.
    if (opt.trace) engine.trace().setSink(printTrace);
    for (const auto& w : engine.prefs().loadWarnings()) engine.trace().log(w);
    // Every run of a level is recorded; the last one of each is kept beside the store.
    RunRecorder& recorder = engine.system<RunRecorder>();
    if (!engine.prefs().file().empty()) recorder.setFolder(engine.prefs().file().parent_path() / "runs");

    std::string error;
    if (!engine.scenes().loadBuildOrder(error)) {
        std::fprintf(stderr, "gridrun: %s\n", error.c_str());
        return 2;
    }
    if (engine.scenes().buildOrder().empty()) {
        std::fprintf(stderr, "gridrun: build-order.json lists no scenes\n");
        return 2;
    }
    // Opens the sound device (or runs silent), and renders every sound and music loop on a worker
    // meanwhile (or, without threads, a few a frame), so a level's first visit does not wait for them.
    AudioSystem& audio = engine.system<AudioSystem>();
    audio.clips().prefetch(audio.clips().names());
    WindowOptions windowOptions;
#ifdef __EMSCRIPTEN__
    browserViewportSize(windowOptions.width, windowOptions.height);
#endif
    if (!game->window.open(windowOptions, error)) {
        std::fprintf(stderr, "gridrun: cannot open the window: %s\n", error.c_str());
        return 2;
    }
    const std::string first = opt.scene.empty() ? engine.scenes().buildOrder().front() : opt.scene;
    if (!engine.scenes().loadNow(first, error)) {
        std::fprintf(stderr, "gridrun: %s\n", error.c_str());
        return 2;
    }
    game->screenshot = opt.screenshot;
    game->screenshotAt = opt.screenshotAt;
#ifdef __EMSCRIPTEN__
    // The page never quits: the game stays for as long as the tab is open.
    WindowedGame* running = game.release();
    attachToPage(running->engine);
    runFrameLoop([running] {
        const double start = emscripten_get_now();
        const bool go = running->frame();
        frameDone(emscripten_get_now() - start);
        return go;
    });
    return 0;
#else
    runFrameLoop([&game] { return game->frame(); });
    // Closed while watching a run again: the player's own store comes back before the last save.
    engine.system<RunPlayback>().stop(engine);
    recorder.finish();
    game->window.close();
    engine.prefs().flush();
    return 0;
#endif
}

}  // namespace gr::app
