// Replay files: any bytes are parsed or refused with a message, never a crash. A recorded run's
// "run" block (the path the build stage draws) is read from the same file.
#include "FuzzSupport.h"
#include "platform/replay/Replay.h"
#include "platform/replay/RunRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json doc = nlohmann::json::parse(gr::fuzz::text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    gr::Replay replay;
    std::string error;
    gr::parseReplay(doc, replay, error);
    if (doc.is_object() && doc.contains("run")) gr::runPathFromJson(doc["run"]);
    return 0;
}
