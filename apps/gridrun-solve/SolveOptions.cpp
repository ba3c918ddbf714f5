/*
 * Fills a SolveOptions from the command line and checks each value as it is read, so the defaults
 * in the struct stand for whatever was not given. CommandLine walks the words, and the two lambdas
 * in the loop turn a value into a checked number. Parsing stops at the first bad word with one
 * message in error, and the options read before it stay set. What depends on several options
 * together is checked after the loop, which makes the order of options on the command line free.
 */
#include "SolveOptions.h"

#include "../gridrun/CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace gr::app {

const char* solveUsage() {
    return "usage: gridrun-solve LEVEL [--budget SECONDS] [--jobs N] [--out REPORT.json] [--write-solutions DIR]\n"
           "                     [--skin N] [--designed REPLAY | --no-designed] [--max-play SECONDS]\n"
           "                     [--plan-step SECONDS] [--max-wins N] [--until-proven] [--data DIR]\n"
           "       gridrun-solve --list-levels [--data DIR]\n"
           "       gridrun-solve --page REPORT.json...\n"
           "  LEVEL              a level scene of the build order, e.g. Desert2\n"
           "  --budget SECONDS   wall time for the search, more than 0 (default 60)\n"
           "  --jobs N           runs at once (default: every core)\n"
           "  --out FILE         the report as JSON (default: standard output)\n"
           "  --write-solutions DIR   write the listed winning builds as replays LEVEL-winN.json\n"
           "  --skin N           play as skin N (0 to 5; default the runner)\n"
           "  --designed REPLAY  the level's own solution, whose build is run first with every plan\n"
           "                     (default data/solutions/LEVEL.json when it exists)\n"
           "  --max-play SECONDS a run still going after this much play is called off (default 60)\n"
           "  --plan-step SECONDS  grid of the stop and turn times (default 0.5)\n"
           "  --max-wins N       winning builds listed and written (default 20)\n"
           "  --until-proven     stop once every plan was played on the empty and the designed build\n"
           "                     and a 3-coin win is known (what the tests check)\n"
           "  --data DIR         game data folder (default: the data folder next to the program)\n"
           "  --list-levels      print the scenes of the build order that have a build stage, one a line\n"
           "  --page REPORT...   print the reports as one markdown page for designers\n";
}

bool parseSolveOptions(int argc, char** argv, SolveOptions& o, std::string& error) {
    CommandLine line(argc, argv, error);
    while (line.next()) {
        // Kept because reading a value moves the line on, after which line.word() would be the
        // value and no longer the option. The view points into argv, so it stays valid for the
        // messages.
        const std::string_view a = line.word();
        // Reads the next word as a number from min to max, both included. dst is written only on
        // success, so a refused value leaves the default in place.
        auto number = [&](double& dst, double min, double max, const char* what) {
            std::string v;
            if (!line.value(v)) return false;
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // strtod stops at the first character it cannot use, so for "5s" end points at the "s"
            // and the value is refused. It also accepts "inf" and "nan", which isfinite turns
            // away.
            if (v.empty() || !end || *end || !std::isfinite(d) || d < min || d > max) {
                error = std::string(a) + " needs " + what + ", got '" + v + "'";
                return false;
            }
            dst = d;
            return true;
        };
        // Goes through number() and then refuses fractions: "4" and "1e2" pass as 4 and 100, "2.5"
        // does not. A failure replaces the message number() left with a shorter one. The callers'
        // ranges lie well inside int, which keeps the cast exact.
        auto whole = [&](int& dst, int min, int max, const char* what) {
            double d = 0;
            if (!number(d, min, max, what) || d != std::floor(d)) {
                error = std::string(a) + " needs " + what;
                return false;
            }
            dst = static_cast<int>(d);
            return true;
        };
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--budget") {
            if (!number(o.budget, 0, 1e6, "a number of seconds")) return false;
            // number() includes its lower bound, so a budget of exactly 0 gets this far and has to
            // be refused here.
            if (o.budget <= 0) { error = "--budget needs more than 0 seconds"; return false; }
        } else if (a == "--jobs") {
            if (!whole(o.jobs, 1, 1024, "a whole number from 1 to 1024")) return false;
        } else if (a == "--skin") {
            if (!whole(o.skin, 0, 5, "a skin index from 0 to 5")) return false;
        } else if (a == "--max-wins") {
            if (!whole(o.maxWins, 1, 10000, "a whole number from 1 to 10000")) return false;
        } else if (a == "--max-play") {
            if (!number(o.maxPlay, 1, 600, "1 to 600 seconds")) return false;
        } else if (a == "--plan-step") {
            if (!number(o.planStep, 0.05, 10, "0.05 to 10 seconds")) return false;
        } else if (a == "--out") { if (!line.value(o.out)) return false; }
        else if (a == "--write-solutions") { if (!line.value(o.writeSolutions)) return false; }
        else if (a == "--data") { if (!line.value(o.data)) return false; }
        else if (a == "--designed") { if (!line.value(o.designed)) return false; }
        else if (a == "--no-designed") o.noDesigned = true;
        else if (a == "--list-levels") o.listLevels = true;
        else if (a == "--until-proven") o.untilProven = true;
        else if (a == "--page") {
            // Takes words until one starts with "-" or the line ends. In "--page a.json b.json
            // --data d" the pages are a.json and b.json; a level name placed right after them
            // would be taken as a report too.
            for (std::string f; line.moreValue(f);) o.pageOf.push_back(f);
            if (o.pageOf.empty()) { error = "--page needs report files"; return false; }
        }
        else if (!a.empty() && a[0] == '-') { error = "unknown option " + std::string(a); return false; }
        else if (o.level.empty()) o.level = std::string(a);
        else { error = "one level at a time (got '" + o.level + "' and '" + std::string(a) + "')"; return false; }
    }
    // Help, the level list and the page of reports work without a level; a search does not. An
    // empty word on the command line leaves level empty and ends here as well.
    if (!o.help && !o.listLevels && o.pageOf.empty() && o.level.empty()) { error = "which level? (a level scene of the build order)"; return false; }
    return true;
}

}  // namespace gr::app
