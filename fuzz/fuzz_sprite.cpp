// Sprite sheets: any text is parsed or refused with "file:line: message", never a crash.
#include "FuzzSupport.h"
#include "platform/render/SpriteSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto sheet = gr::parseSpriteSheet(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.sprite", error);
    if (!sheet && error.find("fuzz.sprite") == std::string::npos) std::abort();
    return 0;
}
