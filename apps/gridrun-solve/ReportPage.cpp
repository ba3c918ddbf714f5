/*
 * Turns parsed solver reports into one markdown string by concatenation, in two passes over the
 * same list: first the table, then the section on designed builds. The helpers turn pieces of a
 * report's JSON into short phrases, which reportPage joins into rows; nothing is kept between
 * calls. The reports are const, and nlohmann's operator[] has no defined result for a missing key
 * of a const object, so keys read that way must be present. Keys that may be absent go through
 * contains or value.
 */
#include "ReportPage.h"

#include <cstdio>

namespace gr::app {

namespace {

std::string cell(const nlohmann::json& c) {
    // %g prints a double in at most 13 characters, as in -1.79769e+308, so two of them with
    // punctuation and the ending zero need 31 bytes at most.
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%g, %g)", c[0].get<double>(), c[1].get<double>());
    return buf;
}

/// "Jumper (0.5, -1.5) + Portal (-5.5, -2.5) → (1.5, 2.5)", or "nothing".
std::string buildText(const nlohmann::json& build) {
    if (build.empty()) return "nothing";
    std::string out;
    for (const auto& p : build) {
        if (!out.empty()) out += " + ";
        out += p["kind"].get<std::string>() + " " + cell(p["cell"]);
        if (p.contains("exit")) out += " → " + cell(p["exit"]);
    }
    return out;
}

std::string winText(const nlohmann::json& w) {
    if (w.is_null()) return "none found";
    return buildText(w["build"]) + ", " + std::to_string(w["coins"].get<int>()) + " coins, steering `" +
           w["plan"]["name"].get<std::string>() + "`";
}

std::string stockText(const nlohmann::json& stock) {
    std::string out;
    // This list fixes both the order and the choice of kinds shown: a kind not named here stays
    // out of the table even when the stock holds it. {"Portal": 1, "Slope": 2} gives "2 Slope, 1
    // Portal".
    for (const char* k : {"Slope", "Jumper", "Portal", "Booster", "Gravity"}) {
        int n = stock.value(k, 0);
        if (n == 0) continue;
        if (!out.empty()) out += ", ";
        out += std::to_string(n) + " " + k;
    }
    return out.empty() ? "nothing" : out;
}

/// What a designer wants to know first.
std::string verdict(const nlohmann::json& r) {
    const auto& empty = r["emptyBuild"];
    if (empty["finishes"].get<bool>()) return "**won with no build**";
    // Must come before the smallest win is read below, since a null has no "objects" to compare.
    if (r["smallestThreeCoinWin"].is_null()) return "**no 3-coin win found**";
    const auto& small = r["smallestThreeCoinWin"];
    std::string v;
    if (r.contains("designed")) {
        const auto& d = r["designed"];
        if (!d["wins"].get<bool>()) return "**the designed build does not win**";
        // Strictly fewer: a win with 2 objects against a designed 3 is a shortcut, one with 3 is
        // not.
        if (small["objects"].get<int>() < static_cast<int>(d["build"].size()))
            v = "shortcut: 3 coins with fewer objects than designed";
    }
    // Remarks add up from here. With 2 three-coin builds a shortcut gets "; tight: ..." appended;
    // with 40 it stands alone, as "many" is used only when nothing else was said.
    if (r["threeCoinBuilds"].get<long>() <= 3) v += std::string(v.empty() ? "" : "; ") + "tight: few 3-coin builds";
    else if (v.empty()) v = "many 3-coin builds";
    // v is never empty at this point, so the separator needs no check.
    if (r["holdRight"]["threeCoinBuilds"].get<long>() > 0) v += "; holding right suffices";
    return v;
}

}  // namespace

std::string reportPage(const std::vector<nlohmann::json>& reports) {
    std::string out =
        "# Solver report\n\n"
        "Written by `scripts/solver-report.sh` from the reports of `gridrun-solve` (docs/solver.md), one per\n"
        "level in `docs/levels/solver/`. Re-run the script after changing or adding a level.\n\n"
        "| Level | Stock | Empty build | Smallest win | Smallest 3-coin win | Winning / 3-coin / tried builds | Hold right wins | Verdict | Search |\n"
        "|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& r : reports) {
        const auto& e = r["emptyBuild"];
        const std::string empty = e["finishes"].get<bool>()
                                      ? "finishes, " + std::to_string(e.value("coins", 0)) + " coins"
                                      : "does not finish (" + e["rightRun"]["outcome"].get<std::string>() + ")";
        const auto& s = r["search"];
        char search[160];
        std::snprintf(search, sizeof search, "%ld runs, %.0f/s on %d jobs, %s", s["runs"].get<long>(),
                      s["runsPerSecond"].get<double>(), s["jobs"].get<int>(),
                      s["exhaustive"].get<bool>() ? "exhaustive" : "budget-bound");
        // The cells follow the nine column titles above in order, so a new column needs its title,
        // its rule and its cell here.
        out += "| " + r["level"].get<std::string>() + " | " + stockText(r["stock"]) + " | " + empty + " | " +
               winText(r["smallestWin"]) + " | " + winText(r["smallestThreeCoinWin"]) + " | " +
               std::to_string(r["winningBuilds"].get<long>()) + " / " +
               std::to_string(r["threeCoinBuilds"].get<long>()) + " / " +
               std::to_string(r["buildsTried"].get<long>()) + " | " +
               (r["holdRight"]["wins"].get<bool>() ? "yes" : "no") + " | " + verdict(r) + " | " + search + " |\n";
    }
    out += "\n## The designed builds\n\n";
    for (const auto& r : reports) {
        out += "- **" + r["level"].get<std::string>() + "**: ";
        if (!r.contains("designed")) {
            out += "no designed solution.\n";
            continue;
        }
        const auto& d = r["designed"];
        out += buildText(d["build"]);
        // The plan and coins of the designed build are read only when it wins.
        if (d["wins"].get<bool>())
            out += " wins with " + std::to_string(d["coins"].get<int>()) + " coins, steering `" +
                   d["plan"]["name"].get<std::string>() + "`" +
                   (d["holdRightWins"].get<bool>() ? " (holding right wins it too)" : "") + ".\n";
        else
            out += " does not win with any plan tried.\n";
    }
    return out;
}

}  // namespace gr::app
