#include "platform/app/Window.h"

#include "platform/sdl/Sdl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/app/Clipboard.h"
#include "platform/app/FramePacer.h"
#include "platform/app/Haptics.h"
#include "platform/app/HeldPointers.h"
#include "platform/app/InputTranslator.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlBackend.h"
#include "platform/render/SoftwareBackend.h"
#include "platform/replay/RunPlayback.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gr {

namespace {
constexpr double kMaxFrameTime = 0.1;  // a stall (window dragged, debugger) is not fast-forwarded
// The game advances in frames of exactly this length, as headless replays do, so a run played in
// the window replays to the same outcome. Wall time is banked and spent a whole frame at a time.
constexpr double kGameFrame = 1.0 / 60.0;
// A display's frame that is this close to a game frame counts as one, so vsync jitter does not
// turn into frames run twice and then not at all.
constexpr double kFrameSnap = 0.002;

/// How many game frames `dt` seconds of wall time pay for, taking them from `banked`.
int gameFramesFor(double dt, double& banked) {
    dt = std::clamp(dt, 0.0, kMaxFrameTime);
    if (std::fabs(dt - kGameFrame) < kFrameSnap) dt = kGameFrame;
    banked = std::min(banked + dt, kMaxFrameTime);
    const int frames = static_cast<int>((banked + 1e-9) / kGameFrame);
    banked = std::max(0.0, banked - frames * kGameFrame);
    return frames;
}

// Whether to draw the frame on the CPU with our own rasterizer and copy it into the window. Without
// a GPU, the system's OpenGL is a software rasterizer too (Mesa's llvmpipe), one that costs many
// times the CPU time of ours and a slow start; on Linux a machine with a usable GPU has a device
// under /dev/dri (or NVIDIA's /dev/nvidia0). GRIDRUN_RENDERER=software or =gpu overrides the guess.
bool drawOnCpu() {
    if (const char* r = std::getenv("GRIDRUN_RENDERER"); r && *r) return std::string_view(r) == "software";
#if defined(__EMSCRIPTEN__)
    // In a browser the choice is between our rasterizer and WebGL, which without a GPU runs in
    // software too and was measured slower (50-57 frames a second against 60 at 1280x576).
    return true;
#elif defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    return !std::filesystem::exists("/dev/dri", ec) && !std::filesystem::exists("/dev/nvidia0", ec);
#else
    return false;
#endif
}
}  // namespace

struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlBackend> backend;         // the SDL renderer (GPU)
    std::unique_ptr<SoftwareBackend> software;   // or our rasterizer, copied into the window surface
    InputTranslator translator;
    uint64_t lastCounter = 0;
    double banked = 0;       // wall time not yet spent on game frames
    FramePacer pacer;
    bool batchOpen = false;  // events were taken in since the last game frame
    bool vsync = true;
    bool videoInited = false;

    RenderBackend* target() { return backend ? static_cast<RenderBackend*>(backend.get()) : software.get(); }

    void updateGeometry(Engine& e) {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        if (backend) SDL_GetRendererOutputSize(backend->renderer(), &pw, &ph);
        else SDL_GetWindowSizeInPixels(window, &pw, &ph);
        SDL_GetWindowSize(window, &ww, &wh);
        e.screen().width = std::max(pw, 1);
        e.screen().height = std::max(ph, 1);
        translator.setGeometry(ww > 0 ? float(pw) / ww : 1.0f, wh > 0 ? float(ph) / wh : 1.0f, pw, ph);
    }

    // The CPU path: a surface in the layout our rasterizer draws (SDL's ARGB8888 or XRGB8888, the
    // usual X11 and Wayland ones) is drawn into directly; any other gets a converted copy.
    SDL_Surface* surface = nullptr;
    bool direct = false;

    void beginDraw() {
        if (!software) return;
        surface = SDL_GetWindowSurface(window);  // a new one after a resize
        direct = surface && surface->format->BytesPerPixel == 4 &&
                 (surface->format->format == SDL_PIXELFORMAT_ARGB8888 || surface->format->format == SDL_PIXELFORMAT_RGB888);
        if (direct && SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) direct = false;
        if (direct) software->drawInto(static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h);
        else if (surface && (software->width() != surface->w || software->height() != surface->h || software->stride() != software->width()))
            software->resize(surface->w, surface->h);
    }

    void present() {
        if (backend) {
            backend->present();
            return;
        }
        if (!surface) return;
        software->present();
        if (direct) {
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        } else {
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            SDL_ConvertPixels(std::min(surface->w, software->width()), std::min(surface->h, software->height()),
                              SDL_PIXELFORMAT_ARGB8888, software->pixels(), software->stride() * 4,
                              surface->format->format, surface->pixels, surface->pitch);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        }
        SDL_UpdateWindowSurface(window);
    }
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}

GameWindow::~GameWindow() { close(); }

bool GameWindow::open(const WindowOptions& o, std::string& error) {
    if (isOpen()) return true;
    if (!sdl::load(error)) return false;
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
    // With no display SDL falls back on its invisible drivers, and the game would run on unseen
    // with no way to close it. Those drivers are only for whoever asks for them by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
        !(asked && std::string_view(asked) == driver)) {
        error = "no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        close();
        return false;
    }
    const bool cpu = drawOnCpu();
    // In a browser, SDL's window surface has the page's size in CSS pixels while a high-DPI canvas
    // has it in device pixels: a phone (two or three device pixels to one) saw the frame in the
    // canvas's top-left corner only, the rest black. Drawn on the CPU, the canvas keeps CSS pixels
    // and the page scales it up whole (image-rendering: pixelated).
#ifdef __EMSCRIPTEN__
    const Uint32 highDpi = cpu ? 0 : SDL_WINDOW_ALLOW_HIGHDPI;
#else
    const Uint32 highDpi = SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    Uint32 flags = SDL_WINDOW_RESIZABLE | highDpi | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(o.width, 1), std::max(o.height, 1), flags);
    if (!impl_->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_SetWindowMinimumSize(impl_->window, 320, 144);
    SDL_Renderer* r = nullptr;
    if (!cpu) {
        r = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (!r) r = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (r) {
        impl_->backend = std::make_unique<SdlBackend>(r, nullptr);
    } else {
        // The window's own surface, filled by the CPU; SDL must not put a GL texture behind it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        int pw = 0, ph = 0;
        SDL_GetWindowSizeInPixels(impl_->window, &pw, &ph);
        if (!SDL_GetWindowSurface(impl_->window)) {
            error = std::string("cannot draw into the window: ") + SDL_GetError();
            close();
            return false;
        }
        impl_->software = std::make_unique<SoftwareBackend>(std::max(pw, 1), std::max(ph, 1));
    }
    impl_->vsync = o.vsync;
    impl_->updateGeometry(Engine::current());
    impl_->lastCounter = SDL_GetPerformanceCounter();
    clipboard::useSystemClipboard(true);
    haptics::useDevice(true);
    return true;
}

bool GameWindow::isOpen() const { return impl_->window != nullptr; }

RenderBackend* GameWindow::backend() { return impl_->target(); }

void GameWindow::toggleFullscreen() {
    if (!impl_->window) return;
    bool full = SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool GameWindow::runOneFrame() {
    if (!isOpen()) return false;
    Engine& e = Engine::current();
    Uint64 frameStart = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const int frames = gameFramesFor((frameStart - impl_->lastCounter) / freq, impl_->banked);
    impl_->lastCounter = frameStart;

    // While a run is watched again, the player's events go to the watching, not to the game.
    RunPlayback& playback = e.system<RunPlayback>();
    auto playerInput = [&]() -> Input& { return playback.watching() ? playback.playerInput() : e.input(); };
    auto playerHeld = [&]() -> HeldPointers& { return playback.watching() ? playback.playerHeld() : e.system<HeldPointers>(); };
    bool quit = false;
    // One batch of events for each game frame: on a display faster than the game, the events of
    // several display frames wait together for the game frame that sees them.
    if (!impl_->batchOpen) impl_->translator.beginFrame(playerInput(), playerHeld());
    impl_->batchOpen = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        WindowRequest req = impl_->translator.handle(ev, playerInput(), playerHeld());
        if (req.flushPrefs) e.prefs().flush();
        if (req.resized) impl_->updateGeometry(e);
        if (req.toggleFullscreen) toggleFullscreen();
        quit = quit || req.quit;
    }
    if (quit) return false;
    if (frames == 0) {
        // Nothing to run or draw yet.
#ifndef __EMSCRIPTEN__
        SDL_Delay(static_cast<Uint32>(std::max(1.0, (kGameFrame - impl_->banked) * 1000.0)));
#endif
        return true;
    }
    impl_->updateGeometry(e);
    impl_->batchOpen = false;

    for (int i = 0; i < frames && !e.quitRequested(); ++i) {
        // A tap that came and went within one batch of events is released in the next frame.
        if (i > 0) impl_->translator.beginFrame(playerInput(), playerHeld());
        playback.runFrame(e, kGameFrame);
    }

    drawFrame();
    if (e.quitRequested()) {
        e.prefs().flush();
        return false;
    }
#ifndef __EMSCRIPTEN__
    // Keep to the target frame rate where vsync does not hold us (no vsync, a headless display,
    // a fast monitor). The browser paces itself.
    int fps = e.clock().targetFrameRate();
    if (fps > 0) {
        const int wait = impl_->pacer.waitMs(frameStart / freq, SDL_GetPerformanceCounter() / freq, 1.0 / fps);
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait));
    }
#endif
    return true;
}

void GameWindow::drawFrame() {
    if (!isOpen()) return;
    impl_->beginDraw();
    Engine::current().system<RenderSystem>().render(*impl_->target());
    impl_->present();
}

bool GameWindow::saveScreenshot(const std::string& pngPath, std::string& error) {
    if (!impl_->target()) {
        error = "no window is open";
        return false;
    }
    PngImage img;
    if (!impl_->target()->readPixels(img)) {
        error = std::string("cannot read back the window: ") + SDL_GetError();
        return false;
    }
    return writePng(pngPath, img, error);
}

void GameWindow::close() {
    clipboard::useSystemClipboard(false);
    haptics::useDevice(false);
    impl_->backend.reset();
    impl_->software.reset();
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
    if (impl_->videoInited) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    impl_->videoInited = false;
}

#ifdef __EMSCRIPTEN__
namespace {
void browserFrame(void* f) {
    auto* frame = static_cast<std::function<bool()>*>(f);
    if (!(*frame)()) emscripten_cancel_main_loop();
}
}  // namespace
#endif

void runFrameLoop(std::function<bool()> frame) {
#ifdef __EMSCRIPTEN__
    // Kept for as long as the page runs; 0 frames per second means the browser's own pacing.
    emscripten_set_main_loop_arg(browserFrame, new std::function<bool()>(std::move(frame)), 0, 1);
#else
    while (frame()) {
    }
#endif
}

}  // namespace gr
