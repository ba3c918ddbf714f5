#include "TracePrinter.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace gr::app {

void printTrace(const TraceEvent& e) {
    nlohmann::json line = {{"t", std::round(e.time * 1000.0) / 1000.0}, {"event", e.name}};
    if (!e.detail.empty()) line["detail"] = e.detail;
    // Details quote data files, whose bytes need not be UTF-8: those are printed as U+FFFD.
    std::printf("%s\n", line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    std::fflush(stdout);
}

}  // namespace gr::app
