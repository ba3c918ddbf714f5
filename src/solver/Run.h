#pragma once
// Candidates played in the headless engine, watched frame by frame and ended as soon as their
// outcome is known.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    /// Seconds without moving (after the last steering change) before a run is called stuck; in a
    /// level with guns, at least one round of the slowest gun and a second for its shot to arrive,
    /// since a runner may be waiting at a wall that only a shot breaks.
    double stuckAfter = 2.5;
    double stuckAfterFor(const Level& level) const;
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
};

/// A plan's result as a worker sends it to the search, and back.
std::string packResult(size_t plan, const RunResult& r);
std::optional<std::pair<size_t, RunResult>> unpackResult(std::string_view bytes);

/// Plays only the taps that place `build` on the level loaded in `engine` and tells whether they
/// placed it as meant (each object on its cell). For finding where taps are accepted. With
/// `entryOnly` the build is one portal pair and only its first portal is tapped.
bool tapsPlace(Engine& engine, const Level& level, const Build& build, bool entryOnly = false);

/// Plays, on the level just loaded in `engine`, the frames every candidate plays alike before its
/// first step of its own (the tutorial's close, if the level has one), and notes them in
/// `level.openingFrames`: the runs forked from this engine then start after them, as they would
/// have gone on. For a worker about to fork many runs; false with `error` when they cannot be played.
bool playOpening(Engine& engine, Level& level, std::string& error);

/// Called with the index of a plan and its result, as each plan's run ends.
using PlanDone = std::function<void(size_t plan, const RunResult& r)>;

/// Plays `build` with every plan of `plans` on the level loaded in `engine` (prefs written, no
/// frame run yet). The taps, the start and every frame the plans steer alike are played once: where
/// their steering parts, a forked copy plays the plans that turn away, one copy at a time, while
/// this one waits, then goes on with the rest. A copy is a run's exact state at that frame, so each
/// plan gets the run its own replay would give. Leaves the engine mid-run: meant for a process that
/// ends afterwards.
void playPlans(Engine& engine, const Level& level, const Build& build, const std::vector<Plan>& plans,
               const RunLimits& limits, const PlanDone& done);

/// One plan (no copy forked).
RunResult playCandidate(Engine& engine, const Level& level, const Build& build, const Plan& plan,
                        const RunLimits& limits);

}  // namespace gr::solver
