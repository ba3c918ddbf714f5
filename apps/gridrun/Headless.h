#pragma once
#include <filesystem>

#include "Options.h"

namespace gr::app {

/// Runs --replay without a window at 1/60 s per frame. 0: every expectation held; 1: one failed
/// (named on stderr); 2: the replay or the game data could not be used.
int runHeadless(const Options& opt, const std::filesystem::path& dataDir);

}  // namespace gr::app
