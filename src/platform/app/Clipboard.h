#pragma once
// The system clipboard, for the text a player copies out of the game or pastes into it.
#include <optional>
#include <string>

namespace gr::clipboard {

/// Puts `text` on the clipboard: the system's while a window is open (SDL), else one kept in memory
/// for the run (headless runs, and a browser that gives no clipboard). Game thread only.
void setText(const std::string& text);
/// The clipboard's text, or nullopt when it holds none.
std::optional<std::string> text();
/// The window: SDL's video is up (or down again), so the system clipboard can be used.
void useSystemClipboard(bool on);

}  // namespace gr::clipboard
