/*
 * Turns the finished search into a ranked list of winning builds, replays that check each win, and
 * a JSON summary. One ordering, betterWin, drives both the choice of the smallest builds and the
 * order of the rest. A listed win refers to its build by index into the search's builds, so the
 * same Search must be passed to listedWins and makeReport, with its builds unchanged between them.
 * writeWins fills in the file names that makeReport copies, so they appear in the report only if
 * it runs first.
 */
#include "solver/Report.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace gr::solver {

namespace {
constexpr int kAllCoins = 3;

// Rounds to the nearest multiple of `unit`, halves away from zero: 12.346 with 0.01 becomes 1235
// units, so about 12.35.
double rounded(double v, double unit = 0.01) { return std::round(v / unit) * unit; }

/// Smaller first, then more coins, then sooner at the flag, then by the builds' canonical keys, so
/// that the same builds found in another order are listed the same way.
bool betterWin(const BuildRecord& a, const BuildRecord& b) {
    // Both records must hold a win, since the coin and frame comparisons dereference it; the
    // callers filter for that. Each test decides only when the ones above it tie.
    if (a.build.size() != b.build.size()) return a.build.size() < b.build.size();
    if (a.build.cells() != b.build.cells()) return a.build.cells() < b.build.cells();
    if (a.win->coins != b.win->coins) return a.win->coins > b.win->coins;
    if (a.win->frames != b.win->frames) return a.win->frames < b.win->frames;
    return a.build.key() < b.build.key();
}

// Needs a won build: both `win` and `winPlan` are dereferenced unchecked.
nlohmann::json winJson(const BuildRecord& b) {
    return {{"build", b.build.toJson()},     {"objects", b.build.size()},   {"coins", b.win->coins},
            {"plan", b.winPlan->toJson()},   {"holdRightWins", b.rightWins}, {"finishAt", rounded(b.win->endAt)},
            {"playTime", rounded(b.win->playTime)}};
}

// One pass that keeps the best win with at least `minCoins` coins, or null when there is none. The
// pointer aims into the search's own builds, which listedWins relies on to recover an index.
const BuildRecord* smallest(const Search& s, int minCoins) {
    const BuildRecord* best = nullptr;
    for (const auto& b : s.builds())
        if (b.win && b.win->coins >= minCoins && (!best || betterWin(b, *best))) best = &b;
    return best;
}
}  // namespace

nlohmann::json winningReplay(const Level& level, const BuildRecord& b) {
    nlohmann::json doc = candidateReplay(level, b.build, *b.winPlan);
    doc["comment"] = "Found by gridrun-solve: " + std::to_string(b.build.size()) + " object(s), steering \"" +
                     b.winPlan->name() + "\", " + std::to_string(b.win->coins) + " coin(s).";
    // Steps first, then the comment: keep the keys in the order the shipped solutions use.
    nlohmann::json expect = {{"events", {"finish"}}, {"prefs", {{"Coins", b.win->coins}}}, {"noEvents", {"death"}}};
    // The check waits about half a second after the finish, so the finish has been recorded by
    // then. A run ending at 12.34 gives 12.84, rounded to 12.8; rounding shifts it by at most
    // 0.05.
    doc["steps"].push_back({{"at", rounded(b.win->endAt + 0.5, 0.1)}, {"expect", std::move(expect)}});
    return doc;
}

std::vector<Win> listedWins(const Search& s, const Level& level, size_t limit) {
    std::vector<int> order;
    for (size_t k = 0; k < s.builds().size(); ++k)
        if (s.builds()[k].win) order.push_back(static_cast<int>(k));
    // Sorts indices rather than records, so each win keeps its position in the search's builds.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return betterWin(s.builds()[a], s.builds()[b]); });
    std::vector<int> picked;
    auto pick = [&](const BuildRecord* b) {
        if (!b) return;
        // Pointer distance gives the index, so `b` must point into s.builds(). The lookup after it
        // keeps a build that qualifies twice, such as a smallest win that also has three coins,
        // from being listed twice.
        int k = static_cast<int>(b - s.builds().data());
        if (std::find(picked.begin(), picked.end(), k) == picked.end()) picked.push_back(k);
    };
    pick(smallest(s, 0));
    pick(smallest(s, kAllCoins));
    for (const auto& b : s.builds())
        if (b.designed && b.win) pick(&b);
    // The size is tested again for each candidate, because a duplicate adds nothing and leaves its
    // place to the next one.
    for (int k : order)
        if (picked.size() < limit) pick(&s.builds()[k]);
    std::vector<Win> wins;
    for (int k : picked) wins.push_back({k, winningReplay(level, s.builds()[k]), {}});
    return wins;
}

nlohmann::json makeReport(const Search& s, const Level& level, const SearchOptions& opt, const std::vector<Win>& wins) {
    const auto& builds = s.builds();
    nlohmann::json r;
    r["level"] = level.scene;
    if (!level.prefs.empty()) r["prefs"] = level.prefs;
    nlohmann::json stock;
    for (int k = 0; k < kKinds; ++k) stock[kindName(static_cast<Kind>(k))] = level.stock[k];
    r["stock"] = stock;
    r["cells"] = {{"onScreen", level.onScreen.size()},
                  {"single", level.singleCells.size()},
                  {"portalEntry", level.entryCells.size()},
                  {"portalExit", level.exitCells.size()}};

    // The first build is reported as the empty one, so the search must hold at least one build.
    const BuildRecord& empty = builds.front();
    nlohmann::json e = {{"finishes", empty.win.has_value()},
                        {"plansTried", empty.plansTried},
                        {"allPlansTried", empty.settled()}};
    if (empty.right) e["rightRun"] = {{"outcome", outcomeName(empty.right->outcome)}, {"coins", empty.right->coins}};
    if (empty.win) {
        e["coins"] = empty.win->coins;
        e["plan"] = empty.winPlan->toJson();
    }
    r["emptyBuild"] = e;

    const BuildRecord* small = smallest(s, 0);
    const BuildRecord* small3 = smallest(s, kAllCoins);
    // A default JSON value is null, so the key stays present even when no build won.
    r["smallestWin"] = small ? winJson(*small) : nlohmann::json();
    r["smallestThreeCoinWin"] = small3 ? winJson(*small3) : nlohmann::json();

    long tried = 0, winning = 0, threeCoins = 0, rightWinning = 0, rightThree = 0;
    for (const auto& b : builds) {
        if (b.plansTried > 0) ++tried;
        if (b.win) ++winning;
        if (b.win && b.win->coins >= kAllCoins) ++threeCoins;
        if (b.rightWins) ++rightWinning;
        // Counts the coins of the hold-right run itself, not of the recorded win, which another
        // plan may have earned.
        if (b.rightWins && b.right->coins >= kAllCoins) ++rightThree;
    }
    r["buildsTried"] = tried;
    r["winningBuilds"] = winning;
    r["threeCoinBuilds"] = threeCoins;
    r["holdRight"] = {{"wins", rightWinning > 0}, {"winningBuilds", rightWinning}, {"threeCoinBuilds", rightThree}};

    for (const auto& b : builds) {
        if (!b.designed) continue;
        nlohmann::json d = {{"build", b.build.toJson()},
                            {"wins", b.win.has_value()},
                            {"plansTried", b.plansTried},
                            {"allPlansTried", b.settled()}};
        if (b.win) {
            d["coins"] = b.win->coins;
            d["plan"] = b.winPlan->toJson();
            d["holdRightWins"] = b.rightWins;
        }
        r["designed"] = d;
    }

    auto listed = nlohmann::json::array();
    for (const auto& w : wins) {
        nlohmann::json j = winJson(builds[w.node]);
        if (!w.file.empty()) j["replay"] = w.file;
        listed.push_back(std::move(j));
    }
    r["wins"] = listed;

    // The rate is reported as 0 when no time was measured, which avoids a division by zero.
    r["search"] = {{"runs", s.runs()},
                   {"failedRuns", s.failures()},
                   {"seconds", rounded(s.seconds())},
                   {"runsPerSecond", s.seconds() > 0 ? rounded(s.runs() / s.seconds(), 0.1) : 0.0},
                   {"jobs", opt.jobs},
                   {"budget", opt.budget},
                   {"exhaustive", s.exhaustive()},
                   {"stoppedBy", s.stoppedBy()},
                   {"planStep", opt.planStep}};
    if (!s.problems().empty()) r["search"]["problems"] = s.problems();
    return r;
}

bool writeWins(std::vector<Win>& wins, const Level& level, const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    for (size_t k = 0; k < wins.size(); ++k) {
        const std::string name = level.scene + "-win" + std::to_string(k + 1) + ".json";
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out << wins[k].replay.dump(2) << "\n";
        // A file that could not be opened also shows up here, since its stream is already in a
        // failed state. Wins written before the failure keep their file names.
        if (!out) {
            error = "cannot write " + (dir / name).string();
            return false;
        }
        // Only the bare name is kept, without `dir`, so the report's "replay" entries are relative
        // to that directory.
        wins[k].file = name;
    }
    return true;
}

}  // namespace gr::solver
