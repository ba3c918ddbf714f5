#include "platform/app/Clipboard.h"

#include "platform/sdl/Sdl.h"

namespace gr::clipboard {

namespace {
std::string& kept() {
    static std::string text;
    return text;
}
// SDL is asked only while the window is open: a headless run never opens SDL for a clipboard.
bool gSystem = false;
}  // namespace

void useSystemClipboard(bool on) { gSystem = on; }

void setText(const std::string& text) {
    kept() = text;
    // Where the system refuses (no clipboard in this browser), the copy kept here still pastes.
    if (gSystem) SDL_SetClipboardText(text.c_str());
}

std::optional<std::string> text() {
    if (gSystem && SDL_HasClipboardText()) {
        char* raw = SDL_GetClipboardText();
        std::string t = raw ? raw : "";
        SDL_free(raw);
        if (!t.empty()) return t;
    }
    if (!kept().empty()) return kept();
    return std::nullopt;
}

}  // namespace gr::clipboard
