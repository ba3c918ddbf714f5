/*
 * Turns each call into one timed event that is stored, then handed to the sink, then to the
 * listeners in the order they were added.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace gr {

void Trace::emit(std::string name, std::string detail) {
    TraceEvent e{now_ ? now_() : 0.0, std::move(name), std::move(detail)};
    // Storage stops at 100000 events, so seen() can't find a later one, though the sink and
    // listeners still receive it.
    if (events_.size() < 100000) events_.push_back(e);
    if (sink_) sink_(e);
    for (auto& l : listeners_) l(e);
}

void Trace::log(const std::string& line) {
    if (!quiet_) std::fprintf(stderr, "%s\n", line.c_str());
    emit("log", line);
}

void Trace::error(const std::string& line) {
    std::fprintf(stderr, "error: %s\n", line.c_str());
    emit("error", line);
}

bool Trace::seen(const std::string& name) const {
    return std::any_of(events_.begin(), events_.end(), [&](const TraceEvent& e) { return e.name == name; });
}

}  // namespace gr
