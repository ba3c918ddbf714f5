#pragma once
#include <string>

#include "platform/replay/Replay.h"

namespace gr::app {

/// Reads and parses a replay file. False with one line for stderr ("gridrun: FILE: reason").
bool readReplayFile(const std::string& path, Replay& out, std::string& error);

}  // namespace gr::app
