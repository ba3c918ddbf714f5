// Scenes and templates, loaded into an engine on the shipped data with every behaviour of the
// game registered. The first byte picks the role of the rest: a scene document, or a template that
// a small scene places once.
#include "FuzzSupport.h"
#include "platform/data/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    gr::Engine& eng = gr::fuzz::engineOn(GRIDRUN_DATA_DIR);
    const std::string body = gr::fuzz::text(data + 1, size - 1);
    std::string error;
    if (data[0] & 1) {
        if (!eng.scenes().templates().addFromText("FuzzTemplate", body, error)) return 0;
        const nlohmann::json scene = {{"objects", {{{"template", "FuzzTemplate"}, {"position", {0.5, 0.5, 0}}}}}};
        if (eng.scenes().loadFromJson("Fuzz", scene, error)) eng.frame(1.0 / 60);
        return 0;
    }
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) return 0;
    if (eng.scenes().loadFromJson("Fuzz", doc, error)) eng.frame(1.0 / 60);
    return 0;
}
