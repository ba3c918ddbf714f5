#pragma once
#include <filesystem>

namespace gr::app {

/// The game data folder: --data, else a "data" folder next to the program or one level up,
/// else the source tree's data folder this program was built from.
std::filesystem::path findDataDir(const std::string& fromOption);

}  // namespace gr::app
