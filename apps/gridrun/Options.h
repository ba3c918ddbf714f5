#pragma once
// Command line of the gridrun executable.
#include <optional>
#include <string>

namespace gr::app {

struct Options {
    bool headless = false;
    bool trace = false;
    bool help = false;
    std::string replay;
    std::string codeToReplay;  ///< a share code to print as a replay
    std::string replayToCode;  ///< a replay whose build to print as a share code
    std::string prefs;
    bool prefsGiven = false;
    std::string data;
    std::string screenshot;
    double screenshotAt = -1;
    std::string scene;  ///< start in this scene instead of the first of the build order
    int width = 0;      ///< --size: the headless screen in pixels (0: the engine's default)
    int height = 0;
};

/// Parses argv; false with `error` on an unknown or incomplete option.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
const char* usage();

}  // namespace gr::app
