#pragma once
// Runs gridrun-solve on a data folder and reads the report it writes.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunGridrun.h"

namespace gr::test {

struct Solved {
    GridrunExit answer;
    nlohmann::json report;  ///< null when none was written
};

/// gridrun-solve on `level` with the data folder `data`; the report goes to a file in `work`.
inline Solved solve(const std::filesystem::path& data, const std::string& level, std::vector<std::string> extra,
                    const std::filesystem::path& work) {
    const auto reportFile = work / (level + "-report.json");
    std::filesystem::remove(reportFile);
    std::vector<std::string> args = {level, "--data", data.string(), "--out", reportFile.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Solved s;
    s.answer = runProgram(GRIDRUN_SOLVE_BINARY, args);
    std::ifstream in(reportFile);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        s.report = nlohmann::json::parse(text.str(), nullptr, false);
    }
    return s;
}

}  // namespace gr::test
