#include "platform/app/Haptics.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/Sdl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gr::haptics {

namespace {
std::vector<Pulse>& kept() {
    static std::vector<Pulse> pulses;
    return pulses;
}
// The pulses a run asks for are few (a death, a coin, a placement); a long run keeps the last ones.
constexpr size_t kKept = 256;

bool gWindow = false;
SDL_Haptic* gDevice = nullptr;
bool gInited = false;
}  // namespace

void useDevice(bool on) {
    gWindow = on;
#ifndef __EMSCRIPTEN__
    if (on && !gInited) {
        gInited = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        if (gInited && SDL_NumHaptics() > 0) {
            gDevice = SDL_HapticOpen(0);
            if (gDevice && SDL_HapticRumbleInit(gDevice) != 0) {
                SDL_HapticClose(gDevice);
                gDevice = nullptr;
            }
        }
    } else if (!on && gInited) {
        if (gDevice) SDL_HapticClose(gDevice);
        gDevice = nullptr;
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        gInited = false;
    }
#endif
}

void pulse(float seconds, float strength) {
    if (!(seconds > 0)) return;
    strength = std::clamp(std::isfinite(strength) ? strength : 0.0f, 0.0f, 1.0f);
    std::vector<Pulse>& k = kept();
    if (k.size() >= kKept) k.erase(k.begin());
    k.push_back({seconds, strength});
    if (!gWindow) return;
    const int ms = static_cast<int>(std::lround(std::min(seconds, 1.0f) * 1000));
#ifdef __EMSCRIPTEN__
    // The browser's vibration interface has no strength; browsers without it (desktop Safari,
    // Firefox on desktops) simply have no navigator.vibrate.
    EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, ms);
#else
    if (gDevice) SDL_HapticRumblePlay(gDevice, strength, static_cast<Uint32>(ms));
#endif
}

const std::vector<Pulse>& requested() { return kept(); }

void clearRequested() { kept().clear(); }

}  // namespace gr::haptics
