#include "solver/Run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "build/BuildStageScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/replay/Replay.h"

namespace gr::solver {

namespace {
constexpr double kFrame = 1.0 / 60.0;
/// A runner this far outside the map's tiles is not coming back.
constexpr float kOutside = 12.0f;
/// Moving less than this counts as standing still.
constexpr float kStill = 0.2f;

const char* kOutcomes[] = {"finish", "death", "stuck", "out of level", "time up", "misplaced", "failed"};

/// Placed objects and the cells they stand on, read back from the build's parent.
std::multiset<std::pair<std::string, Cell>> placedObjects(BuildStageScript& bs) {
    std::multiset<std::pair<std::string, Cell>> out;
    std::vector<SceneObject*> todo;
    if (SceneObject* parent = bs.buildObjectsParent.get()) todo.push_back(parent);
    while (!todo.empty()) {
        SceneObject* o = todo.back();
        todo.pop_back();
        for (SceneObject* ch : o->children()) {
            if (!ch->alive()) continue;
            const std::string& tag = ch->tag;
            if (tag == "Slope" || tag == "Jumper" || tag == "Booster" || tag == "GravityPlatform" ||
                tag == "Portal1" || tag == "Portal2") {
                Vec3 p = ch->transform().position();
                out.insert({tag, Cell::at(p.x, p.y)});
            } else {
                todo.push_back(ch);
            }
        }
    }
    return out;
}

std::multiset<std::pair<std::string, Cell>> meantObjects(const Build& b) {
    static const char* tags[kKinds] = {"Slope", "Jumper", "Portal1", "Booster", "GravityPlatform"};
    std::multiset<std::pair<std::string, Cell>> out;
    for (const auto& p : b.placements()) {
        out.insert({tags[static_cast<int>(p.kind)], p.cell});
        if (p.kind == Kind::Portal) out.insert({"Portal2", p.exit});
    }
    return out;
}

int coinsOf(const std::string& finishDetail, int counted) {
    // "3 coins, 3 new"
    char* end = nullptr;
    long n = std::strtol(finishDetail.c_str(), &end, 10);
    return end != finishDetail.c_str() ? static_cast<int>(n) : counted;
}
}  // namespace

const char* outcomeName(Outcome o) { return kOutcomes[static_cast<int>(o)]; }

bool RunResult::sameRun(const RunResult& o) const {
    return outcome == o.outcome && coins == o.coins && frames == o.frames && touched == o.touched &&
           std::fabs(progress - o.progress) < 1e-4f;
}

nlohmann::json RunResult::toJson() const {
    auto cells = nlohmann::json::array();
    for (Cell c : touched) cells.push_back({c.x, c.y});
    nlohmann::json j = {{"outcome", outcomeName(outcome)}, {"coins", coins},   {"playTime", playTime},
                        {"endAt", endAt},                  {"progress", progress}, {"frames", frames},
                        {"touched", std::move(cells)}};
    if (!message.empty()) j["message"] = message;
    return j;
}

RunResult RunResult::fromJson(const nlohmann::json& j) {
    RunResult r;
    const std::string o = j.value("outcome", "failed");
    for (int k = 0; k < static_cast<int>(std::size(kOutcomes)); ++k)
        if (o == kOutcomes[k]) r.outcome = static_cast<Outcome>(k);
    r.coins = j.value("coins", 0);
    r.playTime = j.value("playTime", 0.0);
    r.endAt = j.value("endAt", 0.0);
    r.progress = j.value("progress", 0.0f);
    r.frames = j.value("frames", 0L);
    r.message = j.value("message", "");
    if (j.contains("touched"))
        for (const auto& c : j["touched"]) r.touched.push_back({c[0].get<int>(), c[1].get<int>()});
    return r;
}

bool tapsPlace(Engine& eng, const Level& level, const Build& build, bool entryOnly) {
    nlohmann::json doc = candidateReplay(level, build, Plan{});
    // Up to the start button, which stays unpressed (and before the exit's tap for `entryOnly`).
    doc["steps"].erase(doc["steps"].end() - (entryOnly ? 3 : 2), doc["steps"].end());
    Replay replay;
    std::string error;
    SceneObject* map = eng.scene().findWithTag("Map");
    BuildStageScript* bs = map ? map->getComponent<BuildStageScript>() : nullptr;
    if (!bs || !parseReplay(doc, replay, error)) return false;
    ReplayRun run(eng, replay);
    if (!run.beginOnLoadedScene()) return false;
    while (run.advance()) {
    }
    if (!run.outcome().ok) return false;
    // The object created by the last tap is destroyed at the end of its frame when refused.
    for (int k = 0; k < 2; ++k) eng.frame(kFrame);
    auto meant = meantObjects(build);
    if (entryOnly) meant.erase(std::find_if(meant.begin(), meant.end(), [](auto& m) { return m.first == "Portal2"; }));
    return placedObjects(*bs) == meant;
}

RunResult playCandidate(Engine& eng, const Level& level, const Build& build, const Plan& plan,
                        const RunLimits& limits) {
    RunResult r;
    Replay replay;
    std::string error;
    nlohmann::json doc = candidateReplay(level, build, plan);
    const double playStart = playStartAt(build, level);
    // A last step that only keeps the run going until the time limit.
    doc["steps"].push_back({{"at", playStart + limits.maxPlay + 1.0}, {"expect", nlohmann::json::object()}});
    if (!parseReplay(doc, replay, error)) {
        r.message = error;
        return r;
    }
    SceneObject* map = eng.scene().findWithTag("Map");
    BuildStageScript* bs = map ? map->getComponent<BuildStageScript>() : nullptr;
    ReplayRun run(eng, replay);
    if (!bs || !run.beginOnLoadedScene()) {
        r.message = bs ? run.outcome().message : "no build stage";
        return r;
    }

    const double lastSteer = plan.lastChange();
    size_t seenEvents = eng.trace().events().size();
    std::set<Cell> touched;
    bool checked = false, appeared = false;
    float startX = 0, anchorX = 0, anchorY = 0;
    double anchorTime = 0;
    int coins = 0;
    auto finishRun = [&](Outcome o, double t) {
        r.outcome = o;
        r.endAt = t;
        r.playTime = std::max(0.0, t - playStart);
        r.frames = run.frame();
        r.touched.assign(touched.begin(), touched.end());
        if (r.outcome != Outcome::Finish) r.coins = coins;
        return r;
    };

    while (run.advance()) {
        const double t = run.frame() * kFrame;
        const auto& events = eng.trace().events();
        for (; seenEvents < events.size(); ++seenEvents) {
            const TraceEvent& e = events[seenEvents];
            if (e.name == "coin") ++coins;
            if (e.name == "finish") {
                r.coins = coinsOf(e.detail, coins);
                return finishRun(Outcome::Finish, t);
            }
            if (e.name == "death") return finishRun(Outcome::Death, t);
        }
        if (t + 1e-9 < playStart) continue;
        if (!checked) {
            checked = true;
            if (placedObjects(*bs) != meantObjects(build)) {
                r.message = "the taps did not place this build";
                return finishRun(Outcome::Misplaced, t);
            }
        }
        SceneObject* runner = bs->character.get();
        if (!runner || !runner->activeInHierarchy()) {
            if (appeared) return finishRun(Outcome::Death, t);  // gone without a death: treat as lost
            if (t > playStart + 1.0) {
                r.message = "the runner never appeared";
                return finishRun(Outcome::Failed, t);
            }
            continue;
        }
        const Vec3 p = runner->transform().position();
        if (!appeared) {
            appeared = true;
            startX = anchorX = p.x;
            anchorY = p.y;
            anchorTime = t;
        }
        const Cell here = Cell::at(p.x, p.y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) touched.insert({here.x + dx, here.y + dy});
        r.progress = std::max(r.progress, p.x - startX);
        if (std::fabs(p.x - anchorX) > kStill || std::fabs(p.y - anchorY) > kStill) {
            anchorX = p.x;
            anchorY = p.y;
            anchorTime = t;
        }
        if (p.x < level.left - kOutside || p.x > level.right + kOutside || p.y < level.bottom - kOutside ||
            p.y > level.top + kOutside)
            return finishRun(Outcome::OutOfLevel, t);
        const double steadySince = std::max(anchorTime, playStart + lastSteer);
        if (t - steadySince > limits.stuckAfter) return finishRun(Outcome::Stuck, t);
        if (t - playStart > limits.maxPlay) return finishRun(Outcome::TimeUp, t);
    }
    r.message = run.outcome().message.empty() ? "the replay ended early" : run.outcome().message;
    return finishRun(Outcome::Failed, run.frame() * kFrame);
}

}  // namespace gr::solver
