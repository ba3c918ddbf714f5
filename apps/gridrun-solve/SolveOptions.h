#pragma once
// Command line of gridrun-solve.
#include <string>
#include <vector>

namespace gr::app {

struct SolveOptions {
    std::string level;
    double budget = 60;
    int jobs = 0;  ///< 0: every core
    std::string out;
    std::string writeSolutions;
    std::string data;
    int skin = -1;  ///< -1: the store's default
    std::string designed;  ///< the level's own solution to check (default data/solutions/LEVEL.json)
    bool noDesigned = false;
    double maxPlay = 60;
    double planStep = 0.5;
    int maxWins = 20;
    bool help = false;
    bool listLevels = false;
    bool untilProven = false;
    std::vector<std::string> pageOf;  ///< --page: reports to render as one markdown page  ///< print the level scenes of the build order instead of solving
};

/// Parses argv; false with `error` naming the bad option or value.
bool parseSolveOptions(int argc, char** argv, SolveOptions& out, std::string& error);
const char* solveUsage();

}  // namespace gr::app
