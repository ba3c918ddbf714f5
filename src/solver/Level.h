#pragma once
// What the solver knows of a level: its stock, where a tap can place, and the script of taps and
// steering that plays one candidate.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/Build.h"
#include "solver/Plan.h"

namespace gr {
class Engine;
struct OpInfo;
struct Replay;
struct TypeInfo;
}

namespace gr::solver {

struct Level {
    std::string scene;
    /// Written to the store before the scene loads (the skin), as a replay's "prefs".
    nlohmann::json prefs = nlohmann::json::object();
    Stock stock{};
    /// The level opens with a tutorial that has to be closed before building.
    bool tutorial = false;
    /// The map's tiles in world units; a runner far outside them has left the level.
    float left = 0, right = 0, bottom = 0, top = 0;
    /// Seconds the slowest gun of the level takes for one round of firing (0 without guns): a runner
    /// held up by a wall only a shot breaks may have to stand that long.
    double slowestGunRound = 0;
    /// Cells whose centre lies on the build stage's screen: the ones a tap can reach.
    std::vector<Cell> onScreen;
    /// Found by trying each on-screen cell as a player's taps would: where a single object, the
    /// first portal of a pair and the second one are accepted.
    std::vector<Cell> singleCells, entryCells, exitCells;
    /// Frames the loaded engine has already played of the opening every candidate plays alike
    /// (playOpening): 0 in a level as loaded.
    long openingFrames = 0;
};

/// Reads stock, tutorial, bounds and on-screen cells from the level just loaded in `engine` (before
/// its first frame). False with `error` when the scene has no build stage.
bool inspectLoadedLevel(Engine& engine, Level& level, std::string& error);

/// Reads and makes now, in the process that forks the runs, what every run would otherwise read
/// from the data folder or make on first use in its own copy: the sprite sheets the level has not
/// used yet (the build objects', the effects') and the silent stand-ins of the sounds a headless
/// run plays. The runs play the same: these are caches, not the level's state.
void prepareRuns(Engine& engine);

/// Seconds from the start of the replay to a candidate's first step of its own (its first
/// placement's, or the start button's): every candidate plays the same before it.
double firstActionAt();
/// Seconds from the start of the replay to the moment the runner appears (steering starts).
double playStartAt(const Build& build, const Level& level);
/// The replay's time of a change of steering `after` seconds into play, as a replay step holds it.
double steeringAt(const Build& build, const Level& level, double after);
/// A button's call as a candidate's script makes it: the name replays give it, and what that name
/// resolves to (or why it does not).
struct ScriptCall {
    std::string name;
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    std::string error;
};

/// One step of a candidate's script: a button's call, a tap on a world point, or a change of
/// steering. The replay a run plays and the replay document written for a winning build are both
/// made from a list of these, so the two cannot drift apart.
struct ScriptStep {
    enum class Kind { Call, Press, Axis };
    Kind kind = Kind::Call;
    double at = 0;  ///< seconds from the start of the replay
    const ScriptCall* call = nullptr;
    float x = 0, y = 0;  ///< a press's world point
    float axis = 0;
};

/// The taps only: close the tutorial, place the build, press start. Each placement takes a few
/// frames; presses land on the cell's centre.
std::vector<ScriptStep> placementSteps(const Level& level, const Build& build);
/// The taps, then the plan's steering.
std::vector<ScriptStep> candidateSteps(const Level& level, const Build& build, const Plan& plan);

/// The replay document of the steps on the level, without expectations.
nlohmann::json replayDocument(const Level& level, const std::vector<ScriptStep>& steps);
/// The replay of the steps on the level, as parsing their document would give it; false with the
/// message parsing would give when a call's name does not resolve.
bool makeReplay(const Level& level, const std::vector<ScriptStep>& steps, Replay& out, std::string& error);

/// replayDocument of placementSteps.
nlohmann::json placementReplay(const Level& level, const Build& build);
/// replayDocument of candidateSteps.
nlohmann::json candidateReplay(const Level& level, const Build& build, const Plan& plan);

}  // namespace gr::solver
