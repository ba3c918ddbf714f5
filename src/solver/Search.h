#pragma once
// The search over builds and steering plans of one level.
//
// Builds grow one placement at a time from the empty build. A new object is only tried on a cell
// the runner came near in the runs of the build it extends (or of that build's own ancestors): an
// object anywhere else cannot change the run. A build whose "right" run is the same as the run of
// the build it extends gained nothing, and is not grown further. Builds are run best first by what
// their parent's run reached (coins, then the finish, then distance); every build is run with
// "right", and the other plans follow for the most promising builds as the budget allows.
#include <chrono>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/Build.h"
#include "solver/WorkerPool.h"
#include "solver/Level.h"
#include "solver/Plan.h"
#include "solver/Run.h"

namespace gr {
class Engine;
}

namespace gr::solver {

struct SearchOptions {
    double budget = 60;  ///< wall seconds for the search (finding the cells is not counted)
    int jobs = 1;
    RunLimits limits;
    double planStep = 0.5;  ///< the grid of the stop and turn times, in seconds
    /// A build to run with every plan first (the level's own solution), if any.
    std::optional<Build> designed;
    /// Its steering, tried on it besides the family's grid.
    std::optional<Plan> designedPlan;
    /// Stop as soon as what CI checks is known: every plan played on the empty build and on the
    /// designed build, and a win with three coins found.
    bool untilProven = false;
};

/// What the search knows of one build.
struct BuildRecord {
    Build build;
    int parent = -1;
    std::optional<RunResult> right;  ///< its "right" run, once in
    bool inert = false;              ///< its "right" run is its parent's
    bool designed = false;
    std::set<Cell> near;             ///< cells its placements may grow on
    std::optional<Plan> winPlan;     ///< the best winning plan found (most coins, then "right")
    std::optional<RunResult> win;
    bool rightWins = false;
    int plansTried = 0;
    int plansQueued = 0;
    /// Every plan queued for it has been played.
    bool settled() const { return right && plansTried == plansQueued; }
};

class Search {
public:
    Search(Engine& engine, Level& level, SearchOptions options);

    /// Finds the cells where taps place each kind (fills the level's cell lists). False with `error`
    /// when the level allows nothing to be placed though its stock has objects.
    bool findCells(std::string& error);
    /// Runs until the space is exhausted or the budget is spent.
    void run();

    const std::vector<BuildRecord>& builds() const { return builds_; }
    bool exhaustive() const { return exhaustive_; }
    /// Why the search ended: "space" (nothing left to play), "budget" or "proven" (--until-proven).
    const std::string& stoppedBy() const { return stoppedBy_; }
    long runs() const { return runs_; }
    long failures() const { return failures_; }
    double seconds() const { return seconds_; }
    /// The first runs that could not be played, for the report.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    struct Task {
        double priority = 0;
        long seq = 0;
        int node = -1;              ///< an existing build, or
        int parent = -1;            ///< a new one: `parent` with `placement`
        Placement placement;
        std::vector<Plan> plans;    ///< played from one copy of the build, forked where they part
        bool operator<(const Task& o) const {
            return priority != o.priority ? priority < o.priority : seq > o.seq;
        }
    };
    void push(Task t);
    /// Starts the next task worth running; false when there is none.
    bool launchNext();
    /// Plays a task in a worker's copy of the loaded level (see WorkerPool).
    void play(const std::string& task, const WorkerPool::Send& send);
    void record(int node, const Plan& plan, const RunResult& r);
    void grow(int node);
    void queueOtherPlans(int node, double priority);
    double score(const RunResult& r) const;
    bool proven() const;

    Engine& eng_;
    Level& level_;
    SearchOptions opt_;
    WorkerPool pool_;
    std::vector<BuildRecord> builds_;
    std::map<std::string, int> byKey_;
    std::priority_queue<Task> tasks_;
    long seq_ = 0;
    long runs_ = 0;
    long failures_ = 0;
    double seconds_ = 0;
    bool exhaustive_ = false;
    std::string stoppedBy_;
    std::vector<std::string> problems_;
};

}  // namespace gr::solver
