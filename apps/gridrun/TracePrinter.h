#pragma once
// The --trace printer: one JSON line per trace event on stdout, flushed at once so that a tool
// reading the game's output sees each event as it happens (headless runs and the window alike).
#include "platform/core/Log.h"

namespace gr::app {

void printTrace(const TraceEvent& e);

}  // namespace gr::app
