#include "platform/sdl/Sdl.h"

#include <cstdio>
#include <cstdlib>

#ifndef GRIDRUN_SDL_LINKED
#include <dlfcn.h>
#endif

namespace gr::sdl {

#ifdef GRIDRUN_SDL_LINKED

bool load(std::string&) { return true; }

void* function(const char* name) {
    std::fprintf(stderr, "gridrun: %s is called directly in a build that links SDL\n", name);
    std::abort();
}

#else

namespace {

struct Opened {
    bool ok = false;
    std::string error;
};

const Opened& opened() {
    static const Opened result = [] {
        Opened r;
        // Global, so that SDL_ttf finds this SDL2, and so that a probe preloaded in front of SDL
        // (the start-up benchmark's) still sees the calls.
        for (const char* lib : {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0"}) {
            if (!dlopen(lib, RTLD_NOW | RTLD_GLOBAL)) {
                const char* why = dlerror();
                r.error = std::string("cannot load ") + lib + ": " + (why ? why : "unknown reason");
                return r;
            }
        }
        r.ok = true;
        return r;
    }();
    return result;
}

}  // namespace

bool load(std::string& error) {
    const Opened& o = opened();
    if (!o.ok) error = o.error;
    return o.ok;
}

void* function(const char* name) {
    std::string error;
    if (!load(error)) {
        std::fprintf(stderr, "gridrun: %s (needed for %s)\n", error.c_str(), name);
        std::abort();
    }
    // RTLD_DEFAULT rather than the library's handle: an interposer preloaded in front of SDL wins,
    // as it would had SDL been linked.
    void* fn = dlsym(RTLD_DEFAULT, name);
    if (!fn) {
        std::fprintf(stderr, "gridrun: the SDL libraries have no %s\n", name);
        std::abort();
    }
    return fn;
}

#endif

}  // namespace gr::sdl
