// Animation descriptions, read from a file as the game reads them: parsed or refused naming the
// file, never a crash.
#include "FuzzSupport.h"
#include "platform/render/AnimationLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = gr::fuzz::scratch() / "animations";
    gr::fuzz::writeFile(dir / "fuzz.json", gr::fuzz::text(data, size));
    gr::AnimationLibrary lib;
    std::string error;
    if (!lib.loadFolder(dir.string(), error) && error.find("animations/fuzz.json") == std::string::npos) std::abort();
    return 0;
}
