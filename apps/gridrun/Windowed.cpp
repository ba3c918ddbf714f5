#include "Windowed.h"

#include <cstdio>
#include <memory>

#include "platform/app/Window.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/replay/RunRecorder.h"

namespace gr::app {

int runWindowed(const Options& opt, const std::filesystem::path& dataDir) {
    EngineConfig config;
    config.dataDir = dataDir;
    config.headless = false;
    Engine engine(config);
    engine.setPrefs(std::make_unique<Prefs>(opt.prefs.empty() ? Prefs::defaultFile() : std::filesystem::path(opt.prefs)));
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
    // meanwhile, so a level's first visit does not wait for them.
    AudioSystem& audio = engine.system<AudioSystem>();
    audio.clips().prefetch(audio.clips().names());
    GameWindow window;
    if (!window.open(WindowOptions{}, error)) {
        std::fprintf(stderr, "gridrun: cannot open the window: %s\n", error.c_str());
        return 2;
    }
    const std::string first = opt.scene.empty() ? engine.scenes().buildOrder().front() : opt.scene;
    if (!engine.scenes().loadNow(first, error)) {
        std::fprintf(stderr, "gridrun: %s\n", error.c_str());
        return 2;
    }
    bool shotPending = !opt.screenshot.empty();
    while (window.runOneFrame()) {
        if (shotPending && engine.clock().unscaledTime() + 1e-9 >= opt.screenshotAt) {
            shotPending = false;
            if (!window.saveScreenshot(opt.screenshot, error))
                std::fprintf(stderr, "gridrun: screenshot: %s\n", error.c_str());
        }
    }
    recorder.finish();
    window.close();
    engine.prefs().flush();
    return 0;
}

}  // namespace gr::app
