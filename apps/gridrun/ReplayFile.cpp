/*
 * Loads a replay from disk, with every failure reported as one line that names the file.
 */
#include "ReplayFile.h"

#include <fstream>
#include <sstream>

namespace gr::app {

bool readReplayFile(const std::string& path, Replay& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "gridrun: cannot read replay " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
    std::string why;
    if (doc.is_discarded()) why = "broken JSON";
    // Broken JSON already has a reason, so the short circuit keeps parseReplay from seeing a
    // discarded document; otherwise parseReplay supplies the reason.
    if (!why.empty() || !parseReplay(doc, out, why)) {
        error = "gridrun: " + path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace gr::app
