#pragma once
// The page of solver reports for designers: one markdown table row per level and a few lines each.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gr::app {

/// Markdown for the reports of several levels, in the order given.
std::string reportPage(const std::vector<nlohmann::json>& reports);

}  // namespace gr::app
