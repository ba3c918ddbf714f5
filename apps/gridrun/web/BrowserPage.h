#pragma once
// The game's side of the web page (web/page.js holds the page's side): where the saved progress
// lives, and what the game does when the page is hidden and shown again.
#include <filesystem>

namespace gr {
class Engine;
}

namespace gr::app {

/// The store's file, in the folder the page mirrors into IndexedDB.
std::filesystem::path browserPrefsFile();
/// The drawable area the page offers the game at start, in CSS pixels.
void browserViewportSize(int& width, int& height);
/// From now on the page's visibility changes reach `engine` (which lives for the page's life):
/// hidden, it saves what native saves on quit and stops the frames; shown, it runs them again.
void attachToPage(Engine& engine);
/// After each frame: how long it took (ms). The first one tells the page the game is on screen;
/// all of them go into the figures gridrun_frame_stats reports.
void frameDone(double milliseconds);

}  // namespace gr::app
