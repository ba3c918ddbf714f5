#pragma once
#include <filesystem>
#include <string>

namespace gr::app {

/// --code-to-replay: prints the replay of a share code on stdout. 0 printed; 2 the code was refused
/// (one line on stderr: damaged, an unknown level, more than the level's stock).
int printReplayOfCode(const std::string& code, const std::filesystem::path& dataDir);
/// --replay-to-code: plays the replay headless until its run begins and prints the build's code.
/// 0 printed; 2 the replay could not be used or builds nothing a code can hold.
int printCodeOfReplay(const std::string& replayFile, const std::filesystem::path& dataDir);

}  // namespace gr::app
