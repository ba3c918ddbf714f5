#pragma once
#include <filesystem>
#include <string>

namespace gr::app {

/// The game data folder: --data, else a "data" folder next to the program or one level up,
/// else the source tree's data folder this program was built from.
std::filesystem::path findDataDir(const std::string& fromOption);

/// Empty when `dir` looks like a game data folder (a folder holding build-order.json); else one
/// line naming the folder and what is wrong with it.
std::string dataDirProblem(const std::filesystem::path& dir);

}  // namespace gr::app
