#pragma once
#include <filesystem>

#include "Options.h"

namespace gr::app {

/// Opens the game window and runs until the player quits. Returns the process exit code.
int runWindowed(const Options& opt, const std::filesystem::path& dataDir);

}  // namespace gr::app
