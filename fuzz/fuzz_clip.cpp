// Sound and music definitions: any bytes render a clip or are refused naming the file. The first
// byte picks which of the two the rest is.
#include "FuzzSupport.h"
#include "platform/audio/Synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const gr::ClipKind kind = data[0] & 1 ? gr::ClipKind::Music : gr::ClipKind::Sound;
    std::string error;
    auto clip = gr::synthesize(kind, gr::fuzz::text(data + 1, size - 1), "fuzz.json", error);
    if (!clip && error.find("fuzz.json") == std::string::npos) std::abort();  // a refusal names the file
    return 0;
}
