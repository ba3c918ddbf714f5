#pragma once
// Share codes and replays, both ways: a code becomes a replay that plays its build, and a replay
// (a recorded run, a shipped solution, the solver's answer) gives the code of the build it plays.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "build/BuildCode.h"

namespace gr {

class Engine;
struct Replay;

/// A replay that opens the build's level with the build standing (as after a restart), starts the
/// run, steers right once play begins, and expects the finish.
nlohmann::json replayForBuild(const buildcode::Build& build);

/// The level's stock as its build stage opens, read by loading the level in `engine` (whose build
/// order is loaded). Nullopt, with `error` set, when it is not a level with a build stage.
std::optional<buildcode::Counts> stockOf(Engine& engine, const std::string& level, std::string& error);

/// Plays `replay` in `engine` until the run begins in its first level with a build stage, and
/// returns the build as it stood then (or as it stood last, if the run never began). Nullopt, with
/// `error` set, when the replay cannot run or never reaches a build stage.
std::optional<buildcode::Build> buildOfReplay(Engine& engine, const Replay& replay, std::string& error);

}  // namespace gr
