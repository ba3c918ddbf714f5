#include "solver/Level.h"

#include <algorithm>
#include <cmath>

#include "build/BuildStageScript.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/Registry.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Tilemap.h"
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

int placementTime(const Placement& p) { return (p.kind == Kind::Portal ? 4 : 3) * kTap + kTap; }

int startButtonHundredths(const Build& b) {
    int t = kFirstAction;
    for (const auto& p : b.placements()) t += placementTime(p);
    return t + kStartDelay;
}

nlohmann::json press(int at, Cell c) {
    return {{"at", hundredths(at)}, {"press", {c.centreX(), c.centreY()}}};
}
nlohmann::json call(int at, const std::string& op) { return {{"at", hundredths(at)}, {"call", op}}; }

/// The buttons a placement replay presses, as replays call them: looked up in the registry once,
/// not for every candidate's replay.
struct ButtonCalls {
    std::string closeTutorial = callName(&Tutorial::closeTutorial);
    std::string openInventory = callName(&BuildStageScript::openInventory);
    std::string start = callName(&BuildStageScript::startPlay);
};
const ButtonCalls& buttonCalls() {
    static const ButtonCalls calls;
    return calls;
}
}  // namespace

bool inspectLoadedLevel(Engine& eng, Level& level, std::string& error) {
    Scene& scene = eng.scene();
    SceneObject* map = scene.findWithTag("Map");
    BuildStageScript* bs = map ? map->getComponent<BuildStageScript>() : nullptr;
    if (!bs) {
        error = "scene \"" + level.scene + "\" has no build stage (no BuildStageScript on an object tagged \"Map\")";
        return false;
    }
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
            if (p.x >= 0 && p.y >= 0 && p.x < screen.width && p.y < screen.height) level.onScreen.push_back(c);
        }
    return true;
}

void prepareRuns(Engine& eng) {
    const SpriteLibrary& sprites = eng.system<RenderAssets>().sprites();
    for (const std::string& name : sprites.names()) sprites.find(name);
    eng.system<RenderAssets>().animations();
    eng.system<AudioSystem>().clips().makeSoundStandIns();
}

double firstActionAt() { return hundredths(kFirstAction); }

double playStartAt(const Build& build, const Level&) {
    return hundredths(startButtonHundredths(build) + kSwitch);
}

double steeringAt(const Build& build, const Level& level, double after) {
    return std::round((playStartAt(build, level) + after) * 1000.0) / 1000.0;
}

nlohmann::json placementReplay(const Level& level, const Build& build) {
    nlohmann::json doc = {{"scene", level.scene}};
    if (!level.prefs.empty()) doc["prefs"] = level.prefs;
    auto steps = nlohmann::json::array();
    if (level.tutorial) steps.push_back(call(kFirstAction / 2, buttonCalls().closeTutorial));
    int t = kFirstAction;
    for (const auto& p : build.placements()) {
        steps.push_back(call(t, buttonCalls().openInventory));
        steps.push_back(call(t, chooseOperation(p.kind)));
        // The first tap starts the placing mode, the second places on the cell tapped.
        steps.push_back(press(t + kTap, p.cell));
        steps.push_back(press(t + 2 * kTap, p.cell));
        if (p.kind == Kind::Portal) steps.push_back(press(t + 3 * kTap, p.exit));
        t += placementTime(p);
    }
    const int start = startButtonHundredths(build);
    steps.push_back(call(start, buttonCalls().start));
    doc["steps"] = std::move(steps);
    return doc;
}

nlohmann::json candidateReplay(const Level& level, const Build& build, const Plan& plan) {
    nlohmann::json doc = placementReplay(level, build);
    for (auto [after, axis] : plan.axisChanges())
        doc["steps"].push_back({{"at", steeringAt(build, level, after)}, {"axis", axis}});
    return doc;
}

}  // namespace gr::solver
