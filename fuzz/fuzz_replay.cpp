// Replay files: any bytes are parsed or refused with a message, never a crash.
#include "FuzzSupport.h"
#include "platform/replay/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json doc = nlohmann::json::parse(gr::fuzz::text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    gr::Replay replay;
    std::string error;
    gr::parseReplay(doc, replay, error);
    return 0;
}
