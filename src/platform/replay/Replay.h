#pragma once
// Replays: scripted inputs and expectations run against the game at a fixed 1/60 s frame time.
// The format is documented in docs/replays.md; it is a public interface for level designers and testers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/data/Registry.h"

namespace gr {

class Engine;

struct ReplayStep {
    double at = 0;
    enum class Kind { Call, Press, Hover, Axis, Expect, Load } kind = Kind::Call;
    // call
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    std::string object;
    OpArg arg;
    // press, hover
    Vec2 point;
    /// press: seconds the pointer stays down before the release (0: released on the next frame).
    double hold = 0;
    /// press: let go at this world point (seen through the camera of that frame) instead of where
    /// it went down.
    std::optional<Vec2> release;
    // axis
    float axis = 0;
    // load
    std::string scene;
    // expect
    nlohmann::json expect;
    /// Where the step stood in its replay's list of steps (before they were put in time order).
    size_t index = 0;
    /// What messages call a step that no replay's list holds; empty for the others, which are
    /// named by their place and time, "steps[3] at 1.00 s" (see stepLabel).
    std::string label;
};

/// The step's name in messages: its label, or "steps[INDEX] at SECONDS s". Made only when a
/// message needs it.
std::string stepLabel(const ReplayStep& step);

struct Replay {
    std::string scene;  ///< empty: the first scene of the build order
    nlohmann::json prefs = nlohmann::json::object();
    std::vector<ReplayStep> steps;
    /// The screen the run was recorded on (0: the runner's default); presses are world points
    /// through that screen's camera and canvas.
    int screenWidth = 0;
    int screenHeight = 0;
    /// A recorded run's path, outcome and coins (the "run" block), kept for the game to draw; the
    /// runner ignores it.
    nlohmann::json run;
};

/// Parses a replay document; false with a message naming the step and key on bad data.
bool parseReplay(const nlohmann::json& doc, Replay& out, std::string& error);

/// Puts steps in the order they are taken: by time, steps of the same time as they were listed.
void orderSteps(std::vector<ReplayStep>& steps);

struct ReplayOutcome {
    bool ok = false;
    std::string message;  ///< the first failed expectation, or why the run could not start
    bool couldNotStart = false;  ///< the replay's store or first scene could not be set up (bad data)
    long frames = 0;
};

/// A replay played frame by frame, so that a tool can look at the game between frames and stop
/// as soon as it knows enough. The engine and the replay must outlive it; game thread only.
class ReplayRun {
public:
    ReplayRun(Engine& engine, const Replay& replay) : eng_(engine), replay_(replay) {}
    /// Writes the replay's prefs and loads its scene. False (with outcome().message) when it cannot.
    bool begin();
    /// Instead of begin(): the replay's scene is already loaded, with its prefs written, and no frame
    /// has run since (a process forked right after loading it). False when another scene is active.
    bool beginOnLoadedScene();
    /// Like beginOnLoadedScene(), but the engine has already played the first `frames` frames of
    /// this very replay (a copy forked from a process that played an opening every such replay
    /// shares): the steps due in those frames count as taken. Only calls may be among them, as a
    /// press would still owe its release. False (with outcome().message) otherwise.
    bool resumeOnLoadedScene(long frames);
    /// Runs the steps that are due, then one frame. False (and no frame run) once the run is over:
    /// one frame after the last step, at a failed expectation or step, or after the frame in which
    /// the game asked to quit.
    bool advance();
    /// The outcome so far; final once advance() has returned false.
    const ReplayOutcome& outcome() const { return out_; }
    /// Frames run so far.
    long frame() const { return frame_; }

private:
    bool dispatch(const ReplayStep& s);
    Engine& eng_;
    const Replay& replay_;
    ReplayOutcome out_;
    size_t next_ = 0;
    long frame_ = 0;
    double end_ = 0;
    bool releasePending_ = false;
    long releaseFrame_ = 0;  ///< the frame on which a held press is released
    Vec2 releaseAt_;
    std::optional<Vec2> releaseWorld_;  ///< a press's own release point, converted when it is let go
    bool over_ = false;
};

/// Runs a replay on an engine whose store and build order are set up. `onFrame` (optional) is called
/// after every frame with the unscaled time, for screenshots.
ReplayOutcome runReplay(Engine& engine, const Replay& replay,
                        const std::function<void(double)>& onFrame = {});

/// Writes the replay's "prefs" block into the store (JSON integer -> int, fraction -> float, string -> string).
bool writeReplayPrefs(Engine& engine, const nlohmann::json& prefs, std::string& error);

}  // namespace gr
