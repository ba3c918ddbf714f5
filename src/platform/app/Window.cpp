#include "platform/app/Window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/app/HeldPointers.h"
#include "platform/app/InputTranslator.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlBackend.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gr {

namespace {
constexpr double kMaxFrameTime = 0.1;  // a stall (window dragged, debugger) is not fast-forwarded
}

struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlBackend> backend;
    InputTranslator translator;
    uint64_t lastCounter = 0;
    bool vsync = true;
    bool videoInited = false;

    void updateGeometry(Engine& e) {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        SDL_GetRendererOutputSize(backend->renderer(), &pw, &ph);
        SDL_GetWindowSize(window, &ww, &wh);
        e.screen().width = std::max(pw, 1);
        e.screen().height = std::max(ph, 1);
        translator.setGeometry(ww > 0 ? float(pw) / ww : 1.0f, wh > 0 ? float(ph) / wh : 1.0f, pw, ph);
    }
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}

GameWindow::~GameWindow() { close(); }

bool GameWindow::open(const WindowOptions& o, std::string& error) {
    if (isOpen()) return true;
    // Fingers are handled as fingers; SDL must not also turn them into mouse clicks, or the
    // reverse. Pixel art stays sharp at any size.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return false;
    }
    impl_->videoInited = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(o.width, 1), std::max(o.height, 1), flags);
    if (!impl_->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_SetWindowMinimumSize(impl_->window, 320, 144);
    SDL_Renderer* r = SDL_CreateRenderer(impl_->window, -1,
                                         SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!r) r = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
        close();
        return false;
    }
    impl_->vsync = o.vsync;
    impl_->backend = std::make_unique<SdlBackend>(r, nullptr);
    impl_->updateGeometry(Engine::current());
    impl_->lastCounter = SDL_GetPerformanceCounter();
    return true;
}

bool GameWindow::isOpen() const { return impl_->window != nullptr; }

RenderBackend* GameWindow::backend() { return impl_->backend.get(); }

void GameWindow::toggleFullscreen() {
    if (!impl_->window) return;
    bool full = SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool GameWindow::runOneFrame() {
    if (!isOpen()) return false;
    Engine& e = Engine::current();
    Uint64 frameStart = SDL_GetPerformanceCounter();
    HeldPointers& held = e.system<HeldPointers>();
    bool quit = false;
    impl_->translator.beginFrame(e.input(), held);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        WindowRequest req = impl_->translator.handle(ev, e.input(), held);
        if (req.flushPrefs) e.prefs().flush();
        if (req.resized) impl_->updateGeometry(e);
        if (req.toggleFullscreen) toggleFullscreen();
        quit = quit || req.quit;
    }
    if (quit) return false;
    impl_->updateGeometry(e);

    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double dt = (frameStart - impl_->lastCounter) / freq;
    impl_->lastCounter = frameStart;
    dt = std::clamp(dt, 0.0, kMaxFrameTime);
    e.frame(dt);

    e.system<RenderSystem>().render(*impl_->backend);
    impl_->backend->present();
    if (e.quitRequested()) {
        e.prefs().flush();
        return false;
    }
#ifndef __EMSCRIPTEN__
    // Keep to the target frame rate where vsync does not hold us (no vsync, a headless display,
    // a fast monitor). The browser paces itself.
    int fps = e.clock().targetFrameRate();
    if (fps > 0) {
        double budget = 1.0 / fps;
        double spent = (SDL_GetPerformanceCounter() - frameStart) / freq;
        if (spent + 0.001 < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
#endif
    return true;
}

bool GameWindow::saveScreenshot(const std::string& pngPath, std::string& error) {
    if (!impl_->backend) {
        error = "no window is open";
        return false;
    }
    PngImage img;
    if (!impl_->backend->readPixels(img)) {
        error = std::string("cannot read back the window: ") + SDL_GetError();
        return false;
    }
    return writePng(pngPath, img, error);
}

void GameWindow::close() {
    impl_->backend.reset();
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
    if (impl_->videoInited) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    impl_->videoInited = false;
}

#ifdef __EMSCRIPTEN__
namespace {
void browserFrame(void* w) {
    auto* window = static_cast<GameWindow*>(w);
    if (!window->runOneFrame()) {
        window->close();
        emscripten_cancel_main_loop();
    }
}
}  // namespace
#endif

int runWindowLoop(GameWindow& window) {
#ifdef __EMSCRIPTEN__
    emscripten_set_main_loop_arg(browserFrame, &window, 0, 1);
#else
    while (window.runOneFrame()) {
    }
    window.close();
#endif
    return 0;
}

}  // namespace gr
