// gridrun-solve: searches the builds a level's stock allows with a few steering plans, runs each in
// the headless engine and reports what wins (docs/solver.md).
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "../gridrun/DataDir.h"
#include "ReportPage.h"
#include "SolveOptions.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneManager.h"
#include "platform/replay/Replay.h"
#include "solver/BindNow.h"
#include "solver/Report.h"
#include "solver/Search.h"

namespace {

// Returns the code it is given so that a caller can print and leave in one statement.
int fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "gridrun-solve: %s\n", message.c_str());
    return code;
}

bool readJson(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) { error = "cannot read " + file.string(); return false; }
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, the parser reports broken text as a discarded value, which is
    // tested next.
    out = nlohmann::json::parse(ss.str(), nullptr, false);
    if (out.is_discarded()) { error = file.string() + ": broken JSON"; return false; }
    return true;
}

/// Every scene of the build order with a build stage, in build order.
int listLevels(gr::Engine& engine) {
    for (const auto& name : engine.scenes().buildOrder()) {
        std::string error;
        gr::solver::Level level;
        level.scene = name;
        // A scene that fails to load or to pass the inspection is left out without a message;
        // error is only there to satisfy the calls. Each scene gets a fresh Level, so nothing
        // carries over from the one before.
        if (engine.scenes().loadNow(name, error) && gr::solver::inspectLoadedLevel(engine, level, error))
            std::printf("%s\n", name.c_str());
    }
    // _exit flushes no stdio buffers and runs no destructors, so the names must be written out
    // first. The function never returns to main.
    std::fflush(stdout);
    ::_exit(0);
}

}  // namespace

// The modes are tried in a fixed order: help, page, level list, search. The first two return
// before an engine is made, so a page can be rendered without the game data. The search then goes
// through load, inspect, find cells, run and report, and each step uses what the one before it
// left in engine, level or solve.
int main(int argc, char** argv) {
    using namespace gr;
    solver::bindEverySymbolAtStart(argv);
    app::SolveOptions opt;
    std::string error;
    if (!app::parseSolveOptions(argc, argv, opt, error)) return fail(error + "\n" + app::solveUsage());
    if (opt.help) {
        std::printf("%s", app::solveUsage());
        return 0;
    }
    if (!opt.pageOf.empty()) {
        std::vector<nlohmann::json> reports;
        for (const auto& f : opt.pageOf) {
            nlohmann::json r;
            // One unreadable report ends the run before anything is printed, so no partial page
            // comes out.
            if (!readJson(f, r, error)) return fail(error);
            reports.push_back(std::move(r));
        }
        std::printf("%s", app::reportPage(reports).c_str());
        return 0;
    }
    const auto dataDir = app::findDataDir(opt.data);

    EngineConfig config;
    config.dataDir = dataDir;
    config.headless = true;
    Engine engine(config);
    engine.trace().setQuiet(true);
    if (!engine.scenes().loadBuildOrder(error)) return fail(error);
    if (opt.listLevels) return listLevels(engine);
    if (engine.scenes().indexOf(opt.level) < 0) return fail("\"" + opt.level + "\" is not a scene of the build order");

    solver::Level level;
    level.scene = opt.level;
    // The preference is set only when a skin was asked for; -1 leaves the store's default alone.
    if (opt.skin >= 0) level.prefs["Skin"] = opt.skin;
    // The preferences are written before the scene is loaded, and a failed write skips the load.
    // Both failures share one message.
    if (!writeReplayPrefs(engine, level.prefs, error) || !engine.scenes().loadNow(opt.level, error))
        return fail("cannot load \"" + opt.level + "\": " + error);
    if (!solver::inspectLoadedLevel(engine, level, error)) return fail(error);
    solver::prepareRuns(engine);

    solver::SearchOptions search;
    search.budget = opt.budget;
    // hardware_concurrency may return 0 when the number of cores is unknown; the max keeps at
    // least one job.
    search.jobs = opt.jobs > 0 ? opt.jobs : std::max(1u, std::thread::hardware_concurrency());
    search.limits.maxPlay = opt.maxPlay;
    search.planStep = opt.planStep;
    search.untilProven = opt.untilProven;
    if (!opt.noDesigned) {
        std::filesystem::path file = opt.designed.empty() ? dataDir / "solutions" / (opt.level + ".json")
                                                          : std::filesystem::path(opt.designed);
        // A file named with --designed must be readable, or the run fails below. The default file
        // is optional, and a level without one is searched with no designed build.
        if (!opt.designed.empty() || std::filesystem::exists(file)) {
            nlohmann::json doc;
            if (!readJson(file, doc, error)) return fail(error);
            search.designed = solver::buildOfReplay(doc);
            search.designedPlan = solver::planOfReplay(doc);
        }
    }

    // A headless engine starts no clip worker, so the forked copies below share no thread or lock.
    solver::Search solve(engine, level, search);
    // Has to succeed before run(); a failure ends the program with its message and no report.
    if (!solve.findCells(error)) return fail(error);
    solve.run();

    auto wins = solver::listedWins(solve, level, static_cast<size_t>(opt.maxWins));
    if (!opt.writeSolutions.empty() && !solver::writeWins(wins, level, opt.writeSolutions, error)) return fail(error);
    const nlohmann::json report = solver::makeReport(solve, level, search, wins);
    // The report goes to standard output or the file, while the summary goes to stderr, so it does
    // not mix with the JSON.
    if (opt.out.empty()) {
        std::printf("%s\n", report.dump(2).c_str());
    } else {
        // The stream lives only in this block, so it is closed before the _exit at the end, which
        // would skip its destructor.
        std::ofstream out(opt.out, std::ios::binary | std::ios::trunc);
        out << report.dump(2) << "\n";
        if (!out) return fail("cannot write " + opt.out);
    }
    // The floor of 1e-9 seconds keeps the rate from dividing by zero.
    std::fprintf(stderr, "%s: %ld runs in %.1f s (%.0f a second, %d jobs), %s; %ld winning builds, %ld with 3 coins\n",
                 level.scene.c_str(), solve.runs(), solve.seconds(), solve.runs() / std::max(1e-9, solve.seconds()),
                 search.jobs,
                 solve.stoppedBy() == "space"    ? "exhaustive"
                 : solve.stoppedBy() == "proven" ? "stopped once proven"
                                                 : "budget spent",
                 report["winningBuilds"].get<long>(), report["threeCoinBuilds"].get<long>());
    // Status 0 means that the search ran and was reported, even when it found no winning build.
    std::fflush(stderr);
    // The forked copies share nothing with us any more; skip tearing the engine down politely.
    std::fflush(stdout);
    ::_exit(0);
}
