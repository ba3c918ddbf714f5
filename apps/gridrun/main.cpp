// gridrun: the game in a window, or a headless replay run.
#include <cstdio>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "BuildCodes.h"
#include "DataDir.h"
#include "Headless.h"
#include "Options.h"
#include "Windowed.h"

// Turns the command line into options, finds the data folder, and hands both to one mode, whose
// result becomes the exit code.
int main(int argc, char** argv) {
    gr::app::Options opt;
    std::string error;
    if (!gr::app::parseOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "gridrun: %s\n%s", error.c_str(), gr::app::usage());
        return 2;
    }
    // Answered before the data folder is looked up, so help works without one.
    if (opt.help) {
        std::printf("%s", gr::app::usage());
        return 0;
    }
    auto dataDir = gr::app::findDataDir(opt.data);
    // An empty string means no problem.
    if (std::string problem = gr::app::dataDirProblem(dataDir); !problem.empty()) {
        std::fprintf(stderr, "gridrun: %s\n", problem.c_str());
        return 2;
    }
    // The order sets precedence: with codeToReplay and headless both given, runHeadless is never
    // reached.
    if (!opt.codeToReplay.empty()) return gr::app::printReplayOfCode(opt.codeToReplay, dataDir);
    if (!opt.replayToCode.empty()) return gr::app::printCodeOfReplay(opt.replayToCode, dataDir);
    if (opt.headless) return gr::app::runHeadless(opt, dataDir);
    return gr::app::runWindowed(opt, dataDir);
}
