/*
 * Reads what a freshly loaded level offers and turns a build and a steering plan into a timed
 * script of button calls, taps and axis changes. inspectLoadedLevel() fills the Level that the
 * script functions read. placementSteps() lays out the taps, candidateSteps() adds the steering,
 * and the list then becomes either a JSON document or a Replay. Tap times are counted in whole
 * hundredths of a second until a step is made, and the start button's time fixes when steering
 * begins. Steps point to button calls kept in one static table, so they stay valid after the
 * functions return.
 */
#include "solver/Level.h"

#include <algorithm>
#include <cmath>

#include "build/BuildStageScript.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/OpBinding.h"
#include "platform/data/Registry.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Tilemap.h"
#include "platform/replay/Replay.h"
#include "flow/Tutorial.h"
#include "objects/Gun.h"

namespace gr::solver {

namespace {
// The script's rhythm, in hundredths of a second: three frames between taps, so every press has
// its release frame before the next one.
constexpr int kFirstAction = 20;
constexpr int kTap = 5;
constexpr int kStartDelay = 5;
/// From the start button to the runner appearing (the switch to play takes 2 s).
constexpr int kSwitch = 200;

double hundredths(int h) { return h / 100.0; }

// Length of a placement's slot: 20 hundredths for a single object, 25 for a portal with its extra
// tap, which leaves 10 after the last tap.
int placementTime(const Placement& p) { return (p.kind == Kind::Portal ? 4 : 3) * kTap + kTap; }

// An empty build presses start at 25 hundredths; a slope and a portal make it 20 + 20 + 25 + 5 =
// 70, or 0.70 s.
int startButtonHundredths(const Build& b) {
    int t = kFirstAction;
    for (const auto& p : b.placements()) t += placementTime(p);
    return t + kStartDelay;
}

ScriptCall resolved(std::string name) {
    ScriptCall c;
    c.name = std::move(name);
    // A name that does not resolve keeps its error: a replay made with it fails as parsing would.
    parseCall(c.name, c.type, c.op, c.error);
    return c;
}

/// The buttons a candidate's script presses, looked up in the registry once, not for every
/// candidate.
struct ButtonCalls {
    ScriptCall closeTutorial = resolved(callName(&Tutorial::closeTutorial));
    ScriptCall openInventory = resolved(callName(&BuildStageScript::openInventory));
    ScriptCall start = resolved(callName(&BuildStageScript::startPlay));
    ScriptCall choose[kKinds] = {resolved(chooseOperation(Kind::Slope)), resolved(chooseOperation(Kind::Jumper)),
                                 resolved(chooseOperation(Kind::Portal)), resolved(chooseOperation(Kind::Booster)),
                                 resolved(chooseOperation(Kind::Gravity))};
};
const ButtonCalls& buttonCalls() {
    static const ButtonCalls calls;
    return calls;
}

// Keeps the address of the call, so the argument must outlive the step; the static table does.
ScriptStep call(int at, const ScriptCall& c) {
    ScriptStep s;
    s.kind = ScriptStep::Kind::Call;
    s.at = hundredths(at);
    s.call = &c;
    return s;
}
ScriptStep press(int at, Cell c) {
    ScriptStep s;
    s.kind = ScriptStep::Kind::Press;
    s.at = hundredths(at);
    s.x = c.centreX();
    s.y = c.centreY();
    return s;
}
}  // namespace

// Expects a fresh Level: onScreen is appended to and slowestGunRound only grows. On false, fields
// read before the failure stay filled.
bool inspectLoadedLevel(Engine& eng, Level& level, std::string& error) {
    Scene& scene = eng.scene();
    SceneObject* map = scene.findWithTag("Map");
    BuildStageScript* bs = map ? map->getComponent<BuildStageScript>() : nullptr;
    if (!bs) {
        error = "scene \"" + level.scene + "\" has no build stage (no BuildStageScript on an object tagged \"Map\")";
        return false;
    }
    // In the order of Kind, which indexes the stock.
    level.stock = {bs->slopesAmount, bs->jumpersAmount, bs->portalsAmount, bs->boostersAmount, bs->gravsAmount};
    level.tutorial = scene.findComponent<Tutorial>() != nullptr;
    scene.forEachObject([&](SceneObject& o) {
        for (const Gun* gun : o.getComponents<Gun>())
            level.slowestGunRound = std::max(level.slowestGunRound, double(gun->roundSeconds()));
    });

    Tilemap* tiles = map->getComponent<Tilemap>();
    Vec3 at = map->transform().position();
    if (tiles) {
        level.left = at.x + tiles->origin().x;
        level.bottom = at.y + tiles->origin().y;
        level.right = level.left + tiles->width();
        level.top = level.bottom + tiles->height();
    } else {
        // Without a tilemap the bounds are a box of 40 by 20 units around the map object.
        level.left = at.x - 20, level.right = at.x + 20, level.bottom = at.y - 10, level.top = at.y + 10;
    }

    Camera* cam = Camera::main();
    if (!cam) {
        error = "scene \"" + level.scene + "\" has no main camera, so no tap can reach the grid";
        return false;
    }
    const Screen screen = eng.screen();
    const int margin = 30;  // cells beyond the map still count if they are on the screen
    for (int y = static_cast<int>(std::floor(level.bottom)) - margin; y < level.top + margin; ++y)
        for (int x = static_cast<int>(std::floor(level.left)) - margin; x < level.right + margin; ++x) {
            Cell c{x, y};
            Vec2 p = cam->worldToScreen(Vec3{c.centreX(), c.centreY(), 0});
            // Zero is on the screen, the full width or height is not.
            if (p.x >= 0 && p.y >= 0 && p.x < screen.width && p.y < screen.height) level.onScreen.push_back(c);
        }
    return true;
}

void prepareRuns(Engine& eng) {
    const SpriteLibrary& sprites = eng.system<RenderAssets>().sprites();
    // The results are dropped; the lookups are made for what they leave loaded before the fork.
    for (const std::string& name : sprites.names()) sprites.find(name);
    eng.system<RenderAssets>().animations();
    eng.system<AudioSystem>().clips().makeSoundStandIns();
}

double firstActionAt() { return hundredths(kFirstAction); }

// With one slope the start button falls at 0.45 s and play at 2.45 s.
double playStartAt(const Build& build, const Level&) {
    return hundredths(startButtonHundredths(build) + kSwitch);
}

// Rounded to whole milliseconds, which drops the error the addition can leave; planOfReplay()
// rounds to the same grid when it reads the times back.
double steeringAt(const Build& build, const Level& level, double after) {
    return std::round((playStartAt(build, level) + after) * 1000.0) / 1000.0;
}

std::vector<ScriptStep> placementSteps(const Level& level, const Build& build) {
    const ButtonCalls& buttons = buttonCalls();
    std::vector<ScriptStep> steps;
    // At most five steps for a placement (two calls, three taps for a portal), plus closing the
    // tutorial and pressing start.
    steps.reserve(2 + 5 * build.placements().size());
    // At 0.10 s, ahead of the first action at 0.20 s.
    if (level.tutorial) steps.push_back(call(kFirstAction / 2, buttons.closeTutorial));
    int t = kFirstAction;
    for (const auto& p : build.placements()) {
        steps.push_back(call(t, buttons.openInventory));
        steps.push_back(call(t, buttons.choose[static_cast<int>(p.kind)]));
        // The first tap starts the placing mode, the second places on the cell tapped.
        steps.push_back(press(t + kTap, p.cell));
        steps.push_back(press(t + 2 * kTap, p.cell));
        // A portal placed first opens and chooses at 0.20 s, taps its entry at 0.25 and 0.30 s and
        // its exit at 0.35 s; the next slot begins at 0.45 s.
        if (p.kind == Kind::Portal) steps.push_back(press(t + 3 * kTap, p.exit));
        t += placementTime(p);
    }
    steps.push_back(call(startButtonHundredths(build), buttons.start));
    return steps;
}

std::vector<ScriptStep> candidateSteps(const Level& level, const Build& build, const Plan& plan) {
    std::vector<ScriptStep> steps = placementSteps(level, build);
    // Plan times count from the start of play. After one slope, a turn at 1.5 s steers right at
    // 2.45 s and left at 3.95 s.
    for (auto [after, axis] : plan.axisChanges()) {
        ScriptStep s;
        s.kind = ScriptStep::Kind::Axis;
        s.at = steeringAt(build, level, after);
        s.axis = axis;
        steps.push_back(s);
    }
    return steps;
}

nlohmann::json replayDocument(const Level& level, const std::vector<ScriptStep>& steps) {
    nlohmann::json doc = {{"scene", level.scene}};
    // An empty prefs object is left out of the document.
    if (!level.prefs.empty()) doc["prefs"] = level.prefs;
    auto list = nlohmann::json::array();
    for (const ScriptStep& s : steps) switch (s.kind) {
            case ScriptStep::Kind::Call: list.push_back({{"at", s.at}, {"call", s.call->name}}); break;
            case ScriptStep::Kind::Press: list.push_back({{"at", s.at}, {"press", {s.x, s.y}}}); break;
            case ScriptStep::Kind::Axis: list.push_back({{"at", s.at}, {"axis", s.axis}}); break;
        }
    doc["steps"] = std::move(list);
    return doc;
}

bool makeReplay(const Level& level, const std::vector<ScriptStep>& steps, Replay& out, std::string& error) {
    out.scene = level.scene;
    out.prefs = level.prefs;
    out.steps.reserve(steps.size() + 1);  // a run adds the step that keeps it going
    out.steps.resize(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const ScriptStep& s = steps[i];
        ReplayStep& r = out.steps[i];
        r.at = s.at;
        // The place in the script, taken before orderSteps() runs below.
        r.index = i;
        switch (s.kind) {
            case ScriptStep::Kind::Call:
                // The name was resolved when the table was built, so its failure shows up here;
                // out is then only partly filled.
                if (!s.call->error.empty()) {
                    error = "steps[" + std::to_string(i) + "]: " + s.call->error;
                    return false;
                }
                r.kind = ReplayStep::Kind::Call;
                r.type = s.call->type;
                r.op = s.call->op;
                break;
            case ScriptStep::Kind::Press:
                r.kind = ReplayStep::Kind::Press;
                r.point = {s.x, s.y};
                break;
            case ScriptStep::Kind::Axis:
                // A replay holds steering within full left and full right, as parsing clamps it.
                r.kind = ReplayStep::Kind::Axis;
                r.axis = std::clamp(s.axis, -1.0f, 1.0f);
                break;
        }
    }
    orderSteps(out.steps);
    return true;
}

nlohmann::json placementReplay(const Level& level, const Build& build) {
    return replayDocument(level, placementSteps(level, build));
}

nlohmann::json candidateReplay(const Level& level, const Build& build, const Plan& plan) {
    return replayDocument(level, candidateSteps(level, build, plan));
}

}  // namespace gr::solver
