#pragma once
// The game window and its frame: SDL events into the engine's input, one engine frame, drawing.
#include <functional>
#include <memory>
#include <string>

namespace gr {

class RenderBackend;

struct WindowOptions {
    std::string title = "Gridrun";
    int width = 1280;         ///< window size in screen points (a landscape phone's shape)
    int height = 576;
    bool fullscreen = false;  ///< desktop fullscreen at start (F11 toggles)
    bool vsync = true;
};

/// The SDL2 window of the running Engine (which must exist while the window is open). Resizable and
/// high-DPI aware; the engine's screen size and every pointer position are in drawable pixels.
/// Owned by the application; game thread only.
class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Opens the window and its renderer. False with `error` set when SDL cannot.
    bool open(const WindowOptions& options, std::string& error);
    bool isOpen() const;
    /// One frame of the display: events into input, as many Engine::frame calls of exactly 1/60 s as
    /// the time since the last one pays for (none on a faster display, a few after a stall, never
    /// more than 0.1 s worth), drawing, present. Never loops; returns false once the game should stop (window
    /// closed, quitGame). Preferences are flushed on quit, focus loss and going to the background.
    bool runOneFrame();
    /// Draws the engine's current state into the window and shows it: runOneFrame's drawing, for
    /// callers that run the engine's frames themselves (benchmarks).
    void drawFrame();
    /// Reads back the window's last drawn frame into a PNG.
    bool saveScreenshot(const std::string& pngPath, std::string& error);
    void toggleFullscreen();
    /// The window's drawing target (null while closed).
    RenderBackend* backend();
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Calls `frame` once per displayed frame until it returns false, then returns. In a browser the
/// page owns the loop: `frame` is handed to the browser's animation frames and this never returns
/// (the call stack is unwound without destructors), so nothing `frame` uses may live on the
/// caller's stack there.
void runFrameLoop(std::function<bool()> frame);

}  // namespace gr
