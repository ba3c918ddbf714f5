#pragma once
// SDL2 and SDL_ttf for the engine's window, sound card, input and text. The files that talk to
// SDL include this header instead of <SDL.h>.
//
// A headless run (a replay, a test, the solver) never opens a window or a sound card, yet linking
// SDL2 and SDL_ttf would load some sixty shared libraries at every start (X11, Wayland,
// PulseAudio, D-Bus, FreeType, HarfBuzz, GLib...), about half of what a short replay costs. So
// the engine does not link them: the libraries are opened the first time something calls SDL, and
// each SDL function used below is looked up once, at its first call. A build that links SDL
// itself (the browser's) sets GRIDRUN_SDL_LINKED and calls SDL directly.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

namespace gr::sdl {

/// Opens SDL2 and SDL_ttf if not open yet. False with `error` set (the loader's reason) when they
/// cannot be had; the caller reports it and goes on without a window, sound or text. Any thread;
/// call it before the first SDL function on a path that must not fail hard.
bool load(std::string& error);

/// The address of an SDL function, opening the libraries first. A library or function that cannot
/// be had ends the process with one line naming it: load() is the check for paths that go on.
void* function(const char* name);

template <class Fn>
Fn entry(const char* name) {
    return reinterpret_cast<Fn>(function(name));
}

}  // namespace gr::sdl

#ifndef GRIDRUN_SDL_LINKED
// Each call site's own pointer, looked up on its first call. Inside the expansion the function's
// own name is not expanded again, so decltype sees SDL's declaration.
#define GR_SDL_ENTRY(name) \
    ([]() { static const auto fn = ::gr::sdl::entry<decltype(&::name)>(#name); return fn; }())

#define SDL_CloseAudioDevice GR_SDL_ENTRY(SDL_CloseAudioDevice)
#define SDL_ConvertPixels GR_SDL_ENTRY(SDL_ConvertPixels)
#define SDL_ConvertSurfaceFormat GR_SDL_ENTRY(SDL_ConvertSurfaceFormat)
#define SDL_CreateRenderer GR_SDL_ENTRY(SDL_CreateRenderer)
#define SDL_CreateTexture GR_SDL_ENTRY(SDL_CreateTexture)
#define SDL_CreateWindow GR_SDL_ENTRY(SDL_CreateWindow)
#define SDL_Delay GR_SDL_ENTRY(SDL_Delay)
#define SDL_DestroyRenderer GR_SDL_ENTRY(SDL_DestroyRenderer)
#define SDL_DestroyTexture GR_SDL_ENTRY(SDL_DestroyTexture)
#define SDL_DestroyWindow GR_SDL_ENTRY(SDL_DestroyWindow)
#define SDL_FreeSurface GR_SDL_ENTRY(SDL_FreeSurface)
#define SDL_free GR_SDL_ENTRY(SDL_free)
#define SDL_GetClipboardText GR_SDL_ENTRY(SDL_GetClipboardText)
#define SDL_GetCurrentVideoDriver GR_SDL_ENTRY(SDL_GetCurrentVideoDriver)
#define SDL_GetError GR_SDL_ENTRY(SDL_GetError)
#define SDL_GetPerformanceCounter GR_SDL_ENTRY(SDL_GetPerformanceCounter)
#define SDL_GetPerformanceFrequency GR_SDL_ENTRY(SDL_GetPerformanceFrequency)
#define SDL_GetRendererOutputSize GR_SDL_ENTRY(SDL_GetRendererOutputSize)
#define SDL_GetWindowFlags GR_SDL_ENTRY(SDL_GetWindowFlags)
#define SDL_GetWindowSize GR_SDL_ENTRY(SDL_GetWindowSize)
#define SDL_GetWindowSizeInPixels GR_SDL_ENTRY(SDL_GetWindowSizeInPixels)
#define SDL_GetWindowSurface GR_SDL_ENTRY(SDL_GetWindowSurface)
#define SDL_HasClipboardText GR_SDL_ENTRY(SDL_HasClipboardText)
#define SDL_InitSubSystem GR_SDL_ENTRY(SDL_InitSubSystem)
#define SDL_LockSurface GR_SDL_ENTRY(SDL_LockSurface)
#define SDL_OpenAudioDevice GR_SDL_ENTRY(SDL_OpenAudioDevice)
#define SDL_PauseAudioDevice GR_SDL_ENTRY(SDL_PauseAudioDevice)
#define SDL_PollEvent GR_SDL_ENTRY(SDL_PollEvent)
#define SDL_QuitSubSystem GR_SDL_ENTRY(SDL_QuitSubSystem)
#define SDL_NumHaptics GR_SDL_ENTRY(SDL_NumHaptics)
#define SDL_HapticOpen GR_SDL_ENTRY(SDL_HapticOpen)
#define SDL_HapticClose GR_SDL_ENTRY(SDL_HapticClose)
#define SDL_HapticRumbleInit GR_SDL_ENTRY(SDL_HapticRumbleInit)
#define SDL_HapticRumblePlay GR_SDL_ENTRY(SDL_HapticRumblePlay)
#define SDL_RenderClear GR_SDL_ENTRY(SDL_RenderClear)
#define SDL_RenderCopyExF GR_SDL_ENTRY(SDL_RenderCopyExF)
#define SDL_RenderCopyF GR_SDL_ENTRY(SDL_RenderCopyF)
#define SDL_RenderFillRectF GR_SDL_ENTRY(SDL_RenderFillRectF)
#define SDL_RenderFlush GR_SDL_ENTRY(SDL_RenderFlush)
#define SDL_RenderPresent GR_SDL_ENTRY(SDL_RenderPresent)
#define SDL_RenderReadPixels GR_SDL_ENTRY(SDL_RenderReadPixels)
#define SDL_RenderSetClipRect GR_SDL_ENTRY(SDL_RenderSetClipRect)
#define SDL_RWFromConstMem GR_SDL_ENTRY(SDL_RWFromConstMem)
#define SDL_SetClipboardText GR_SDL_ENTRY(SDL_SetClipboardText)
#define SDL_SetHint GR_SDL_ENTRY(SDL_SetHint)
#define SDL_SetRenderDrawBlendMode GR_SDL_ENTRY(SDL_SetRenderDrawBlendMode)
#define SDL_SetRenderDrawColor GR_SDL_ENTRY(SDL_SetRenderDrawColor)
#define SDL_SetTextureAlphaMod GR_SDL_ENTRY(SDL_SetTextureAlphaMod)
#define SDL_SetTextureBlendMode GR_SDL_ENTRY(SDL_SetTextureBlendMode)
#define SDL_SetTextureColorMod GR_SDL_ENTRY(SDL_SetTextureColorMod)
#define SDL_SetTextureScaleMode GR_SDL_ENTRY(SDL_SetTextureScaleMode)
#define SDL_SetWindowFullscreen GR_SDL_ENTRY(SDL_SetWindowFullscreen)
#define SDL_SetWindowMinimumSize GR_SDL_ENTRY(SDL_SetWindowMinimumSize)
#define SDL_UnlockSurface GR_SDL_ENTRY(SDL_UnlockSurface)
#define SDL_UpdateTexture GR_SDL_ENTRY(SDL_UpdateTexture)
#define SDL_UpdateWindowSurface GR_SDL_ENTRY(SDL_UpdateWindowSurface)
#define TTF_CloseFont GR_SDL_ENTRY(TTF_CloseFont)
#define TTF_FontLineSkip GR_SDL_ENTRY(TTF_FontLineSkip)
#define TTF_Init GR_SDL_ENTRY(TTF_Init)
#define TTF_OpenFontRW GR_SDL_ENTRY(TTF_OpenFontRW)
#define TTF_Quit GR_SDL_ENTRY(TTF_Quit)
#define TTF_RenderUTF8_Blended GR_SDL_ENTRY(TTF_RenderUTF8_Blended)
#endif
