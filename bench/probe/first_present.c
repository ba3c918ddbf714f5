/* A preloaded shim for timing the game from outside: it wraps SDL_RenderPresent (the GPU path) and
 * SDL_UpdateWindowSurface (frames drawn on the CPU), writes the
 * CLOCK_MONOTONIC time of the first present (8 bytes, nanoseconds) to the file descriptor named by
 * GRIDRUN_PROBE_FD, and ends the process after GRIDRUN_PROBE_FRAMES presents (default 1).
 * bench/run builds it with: cc -O2 -shared -fPIC first_present.c -o libfirstpresent.so -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void presented(void) {
    static long presents = 0;
    ++presents;
    if (presents == 1) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        int64_t ns = (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
        const char* fd = getenv("GRIDRUN_PROBE_FD");
        if (fd && *fd) {
            ssize_t w = write(atoi(fd), &ns, sizeof ns);
            (void)w;
        }
    }
    const char* frames = getenv("GRIDRUN_PROBE_FRAMES");
    long limit = frames && *frames ? atol(frames) : 1;
    if (presents >= limit) _exit(0);
}

typedef void (*PresentFn)(void*);
typedef int (*UpdateFn)(void*);

void SDL_RenderPresent(void* renderer) {
    static PresentFn real = NULL;
    if (!real) real = (PresentFn)dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (real) real(renderer);
    presented();
}

int SDL_UpdateWindowSurface(void* window) {
    static UpdateFn real = NULL;
    if (!real) real = (UpdateFn)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int r = real ? real(window) : -1;
    presented();
    return r;
}
