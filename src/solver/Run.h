#pragma once
// One candidate played in the headless engine, watched frame by frame and ended as soon as its
// outcome is known.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/Build.h"
#include "solver/Level.h"
#include "solver/Plan.h"

namespace gr {
class Engine;
}

namespace gr::solver {

enum class Outcome {
    Finish,      ///< reached the flag
    Death,       ///< spikes, a saw, a shot...
    Stuck,       ///< stood still since the last change of steering
    OutOfLevel,  ///< fell or flew far out of the map
    TimeUp,      ///< still going when the play time limit came
    Misplaced,   ///< the taps did not place the build as meant
    Failed,      ///< the replay could not run (a step found no target)
};
const char* outcomeName(Outcome o);

struct RunLimits {
    double maxPlay = 60.0;    ///< seconds of play before a run is called off
    double stuckAfter = 2.5;  ///< seconds without moving (after the last steering change)
};

struct RunResult {
    Outcome outcome = Outcome::Failed;
    int coins = 0;
    double playTime = 0;  ///< seconds from the runner appearing to the end of the run
    double endAt = 0;     ///< seconds from the start of the replay to the end of the run
    float progress = 0;   ///< how far right of its start the runner got, in world units
    /// Cells the runner came within one cell of, sorted: where an object could change this run.
    std::vector<Cell> touched;
    long frames = 0;
    std::string message;

    bool won() const { return outcome == Outcome::Finish; }
    /// The same run: an object added to a build that gives the same run changed nothing.
    bool sameRun(const RunResult& o) const;
    nlohmann::json toJson() const;
    static RunResult fromJson(const nlohmann::json& j);
};

/// Plays only the taps that place `build` on the level loaded in `engine` and tells whether they
/// placed it as meant (each object on its cell). For finding where taps are accepted. With
/// `entryOnly` the build is one portal pair and only its first portal is tapped.
bool tapsPlace(Engine& engine, const Level& level, const Build& build, bool entryOnly = false);

/// Plays `build` with `plan` on the level loaded in `engine` (prefs written, no frame run yet).
/// Leaves the engine mid-run: meant for a process that ends afterwards.
RunResult playCandidate(Engine& engine, const Level& level, const Build& build, const Plan& plan,
                        const RunLimits& limits);

}  // namespace gr::solver
