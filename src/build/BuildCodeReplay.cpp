/*
 * Links share codes with replays by running real levels in an engine. replayForBuild() writes a
 * build as saved preferences plus three timed steps, so the level itself puts the pieces back. The
 * other two functions drive the engine they are given and read its build stage: stockOf() after a
 * single frame, buildOfReplay() after each step of a replay. Both replace the scene the engine had
 * open.
 */
#include "build/BuildCodeReplay.h"

#include "build/BuildStageScript.h"
#include "progress/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/Registry.h"
#include "platform/data/SceneManager.h"
#include "platform/replay/Replay.h"

namespace gr {

namespace {
/// The run begins two seconds after the start button; the runner is steered from then on.
constexpr double kStartAt = 0.5, kSteerAt = 2.6, kExpectAt = 30.0;

// These words are stored as saved preference values, so they are data and not display text; they
// differ from the names kindName() in BuildCode.cpp puts in messages.
const char* savedType(buildcode::Kind k) {
    switch (k) {
        case buildcode::Kind::Slope: return "Slope";
        case buildcode::Kind::Jumper: return "Jumper";
        case buildcode::Kind::Portal: return "Portal";
        case buildcode::Kind::Booster: return "Booster";
        case buildcode::Kind::Grav: return "Grav";
    }
    return "";
}
}  // namespace

nlohmann::json replayForBuild(const buildcode::Build& build) {
    // The build travels as a saved build, which the level restores as it opens.
    nlohmann::json prefs = nlohmann::json::object();
    // Pieces are numbered from 0 to n - 1 and the count is saved beside them. A pair takes one
    // number but four coordinate keys, the others two. Stock is not checked here.
    const int n = static_cast<int>(build.pieces.size());
    for (int k = 0; k < n; ++k) {
        const buildcode::Piece& p = build.pieces[k];
        prefs[prefkeys::buildType(k)] = savedType(p.kind);
        if (p.kind == buildcode::Kind::Portal) {
            prefs[prefkeys::buildPosX1(k)] = static_cast<double>(p.cell.x);
            prefs[prefkeys::buildPosY1(k)] = static_cast<double>(p.cell.y);
            prefs[prefkeys::buildPosX2(k)] = static_cast<double>(p.cell2.x);
            prefs[prefkeys::buildPosY2(k)] = static_cast<double>(p.cell2.y);
        } else {
            prefs[prefkeys::buildPosX(k)] = static_cast<double>(p.cell.x);
            prefs[prefkeys::buildPosY(k)] = static_cast<double>(p.cell.y);
        }
    }
    prefs[prefkeys::kObjectsAmount] = n;
    // With the start pressed at 0.5 the run begins at 2.5, so steering at 2.6 falls just after it.
    // The JSON library reads a brace list of string-led pairs as an object and other lists as an
    // array, which makes "steps" an array of objects.
    return {{"scene", build.level},
            {"prefs", prefs},
            {"steps",
             {{{"at", kStartAt}, {"call", callName(&BuildStageScript::startPlay)}},
              {{"at", kSteerAt}, {"axis", 1.0}},
              {{"at", kExpectAt}, {"expect", {{"events", {"finish"}}, {"noEvents", {"death"}}}}}}}};
}

std::optional<buildcode::Counts> stockOf(Engine& engine, const std::string& level, std::string& error) {
    if (!engine.scenes().loadNow(level, error)) return std::nullopt;
    engine.frame(1.0 / 60);  // the set-up copies the stock
    const BuildStageScript* bs = engine.scene().findComponent<BuildStageScript>();
    if (!bs) {
        error = "\"" + level + "\" is not a level with a build stage";
        return std::nullopt;
    }
    // Filled by position: the order must match the fields of Counts, and as all are ints a swap
    // would still compile.
    return buildcode::Counts{bs->startSlopes, bs->startJumpers, bs->startPortals, bs->startBoosters,
                             bs->startGravs};
}

std::optional<buildcode::Build> buildOfReplay(Engine& engine, const Replay& replay, std::string& error) {
    ReplayRun run(engine, replay);
    if (!run.begin()) {
        error = run.outcome().message;
        return std::nullopt;
    }
    std::optional<buildcode::Build> seen;
    while (run.advance()) {
        const BuildStageScript* bs = engine.scene().findComponent<BuildStageScript>();
        if (!bs) {
            if (seen) break;  // left the level
            continue;
        }
        // The controller switches itself off when play begins; the build stands as it was then.
        if (!bs->enabled()) {
            if (seen) break;
            continue;
        }
        // Overwritten on each step while the stage is open, so the last copy is the build just
        // before play began. If the replay ends first, that copy is still returned.
        seen = bs->currentBuild();
    }
    if (!seen) error = "the replay never reaches a level's build stage";
    return seen;
}

}  // namespace gr
