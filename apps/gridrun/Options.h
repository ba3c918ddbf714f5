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
    std::string prefs;
    std::string data;
    std::string screenshot;
    double screenshotAt = -1;
    std::string scene;  ///< start in this scene instead of the first of the build order
};

/// Parses argv; false with `error` on an unknown or incomplete option.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
const char* usage();

}  // namespace gr::app
