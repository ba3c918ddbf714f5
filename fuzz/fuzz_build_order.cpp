// The build order, read from its file as at start-up: loaded or refused, never a crash.
#include "FuzzSupport.h"
#include "platform/data/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gr::Engine& eng = gr::fuzz::engineOn(gr::fuzz::scratch());
    gr::fuzz::writeFile(gr::fuzz::scratch() / "build-order.json", gr::fuzz::text(data, size));
    std::string error;
    if (!eng.scenes().loadBuildOrder(error) && error.empty()) std::abort();
    return 0;
}
