#pragma once
// Runs the gridrun-solve and gridrun executables on a data folder and reads what they answer.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gr::test {

struct Answer {
    int code = -1;       ///< exit code
    std::string output;  ///< standard output and standard error together
};

/// Runs `program` with `args` (each quoted for the shell) and waits for it.
Answer runProgram(const std::string& program, const std::vector<std::string>& args);

/// gridrun-solve on `level` with the data folder `data`; the report is read from a file in `work`.
struct Solved {
    Answer answer;
    nlohmann::json report;  ///< null when none was written
};
Solved solve(const std::filesystem::path& data, const std::string& level, std::vector<std::string> extra,
             const std::filesystem::path& work);

}  // namespace gr::test
