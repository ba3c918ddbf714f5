#pragma once
// The solver's report of one level, and the winning builds written as replays.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/Search.h"

namespace gr::solver {

/// A winning build as the report lists it.
struct Win {
    int node = -1;
    nlohmann::json replay;  ///< the replay that plays it, with its expectations
    std::string file;       ///< where --write-solutions put it, if it did
};

/// The wins worth listing: the smallest, the smallest with three coins, the designed build, then
/// the others by size and coins, at most `limit` in all.
std::vector<Win> listedWins(const Search& search, const Level& level, size_t limit);

/// The replay of a won build and plan: its script, then at the end of the run a check that the
/// level was finished with that many coins and without a death.
nlohmann::json winningReplay(const Level& level, const BuildRecord& b);

nlohmann::json makeReport(const Search& search, const Level& level, const SearchOptions& options,
                          const std::vector<Win>& wins);

/// Writes each win as DIR/<Level>-win<N>.json (N from 1 in the order listed) and notes the file.
bool writeWins(std::vector<Win>& wins, const Level& level, const std::filesystem::path& dir, std::string& error);

}  // namespace gr::solver
