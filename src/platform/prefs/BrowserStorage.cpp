/*
 * Calls the page's gridrunPersist hook if one is defined; outside Emscripten builds, does nothing.
 */
#include "platform/prefs/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gr::prefs_io {

void persistBrowserStorage() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.gridrunPersist) Module.gridrunPersist();
    });
#endif
}

}  // namespace gr::prefs_io
