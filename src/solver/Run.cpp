#include "solver/Run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <type_traits>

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

namespace {
/// The fixed part of a packed result; the touched cells and the message follow it.
struct PackedResult {
    uint64_t plan;
    int32_t outcome, coins;
    double playTime, endAt;
    float progress;
    int64_t frames;
    uint32_t touched, message;
};
}  // namespace

std::string packResult(size_t plan, const RunResult& r) {
    static_assert(std::is_trivially_copyable_v<Cell>, "the touched cells are sent as their bytes");
    PackedResult head{};
    head.plan = plan;
    head.outcome = static_cast<int32_t>(r.outcome);
    head.coins = r.coins;
    head.playTime = r.playTime;
    head.endAt = r.endAt;
    head.progress = r.progress;
    head.frames = r.frames;
    head.touched = static_cast<uint32_t>(r.touched.size());
    head.message = static_cast<uint32_t>(r.message.size());
    std::string out(reinterpret_cast<const char*>(&head), sizeof head);
    out.append(reinterpret_cast<const char*>(r.touched.data()), r.touched.size() * sizeof(Cell));
    out.append(r.message);
    return out;
}

std::optional<std::pair<size_t, RunResult>> unpackResult(std::string_view bytes) {
    PackedResult head;
    if (bytes.size() < sizeof head) return std::nullopt;
    std::memcpy(&head, bytes.data(), sizeof head);
    if (head.outcome < 0 || head.outcome >= static_cast<int32_t>(std::size(kOutcomes)) ||
        bytes.size() != sizeof head + size_t{head.touched} * sizeof(Cell) + head.message)
        return std::nullopt;
    RunResult r;
    r.outcome = static_cast<Outcome>(head.outcome);
    r.coins = head.coins;
    r.playTime = head.playTime;
    r.endAt = head.endAt;
    r.progress = head.progress;
    r.frames = head.frames;
    r.touched.resize(head.touched);
    if (head.touched > 0)
        std::memcpy(r.touched.data(), bytes.data() + sizeof head, head.touched * sizeof(Cell));
    r.message.assign(bytes.substr(sizeof head + head.touched * sizeof(Cell)));
    return std::make_pair(static_cast<size_t>(head.plan), std::move(r));
}

double RunLimits::stuckAfterFor(const Level& level) const {
    constexpr double kShotArrives = 1.0;
    return level.slowestGunRound > 0 ? std::max(stuckAfter, level.slowestGunRound + kShotArrives) : stuckAfter;
}

namespace {
/// The frame before which a replay step at `at` seconds is taken: the first frame whose time is not
/// earlier than the step's.
long frameOfStep(double at) {
    long f = std::max(0L, static_cast<long>(std::floor(at / kFrame)) - 1);
    while (!(at <= static_cast<double>(f) * kFrame + 1e-9)) ++f;
    return f;
}

/// Adds a step that only keeps the run going until `at` seconds, as an empty expectation at the end
/// of the replay's list would, and puts the steps back in time order.
void keepGoingUntil(Replay& replay, double at) {
    ReplayStep s;
    s.at = at;
    s.kind = ReplayStep::Kind::Expect;
    s.expect = nlohmann::json::object();
    s.index = replay.steps.size();
    replay.steps.push_back(std::move(s));
    orderSteps(replay.steps);
}

/// Starts a candidate's replay on the loaded level, after the opening if the engine has played it.
bool begin(ReplayRun& run, const Level& level) {
    return level.openingFrames > 0 ? run.resumeOnLoadedScene(level.openingFrames) : run.beginOnLoadedScene();
}
}  // namespace

bool playOpening(Engine& eng, Level& level, std::string& error) {
    if (level.openingFrames > 0) return true;
    // The opening is what every candidate's replay holds before its first step of its own: the
    // steps of the empty build's replay before that moment, played up to the frame before it.
    const double firstAction = firstActionAt();
    const long frames = frameOfStep(firstAction);
    std::vector<ScriptStep> steps = placementSteps(level, Build{});
    std::erase_if(steps, [&](const ScriptStep& s) { return !(s.at < firstAction); });
    Replay replay;
    if (!makeReplay(level, steps, replay, error)) return false;
    keepGoingUntil(replay, static_cast<double>(frames - 1) * kFrame);
    ReplayRun run(eng, replay);
    if (!run.beginOnLoadedScene()) {
        error = run.outcome().message;
        return false;
    }
    while (run.advance()) {
    }
    if (!run.outcome().ok || run.frame() != frames) {
        error = "the opening of \"" + level.scene + "\" did not play: " +
                (run.outcome().message.empty() ? "it ended after " + std::to_string(run.frame()) + " frames" : run.outcome().message);
        return false;
    }
    level.openingFrames = frames;
    return true;
}

bool tapsPlace(Engine& eng, const Level& level, const Build& build, bool entryOnly) {
    std::vector<ScriptStep> steps = placementSteps(level, build);
    // Up to the start button, which stays unpressed (and before the exit's tap for `entryOnly`).
    steps.erase(steps.end() - (entryOnly ? 2 : 1), steps.end());
    Replay replay;
    std::string error;
    SceneObject* map = eng.scene().findWithTag("Map");
    BuildStageScript* bs = map ? map->getComponent<BuildStageScript>() : nullptr;
    if (!bs || !makeReplay(level, steps, replay, error)) return false;
    ReplayRun run(eng, replay);
    if (!begin(run, level)) return false;
    while (run.advance()) {
    }
    if (!run.outcome().ok) return false;
    // The object created by the last tap is destroyed at the end of its frame when refused.
    for (int k = 0; k < 2; ++k) eng.frame(kFrame);
    auto meant = meantObjects(build);
    if (entryOnly) meant.erase(std::find_if(meant.begin(), meant.end(), [](auto& m) { return m.first == "Portal2"; }));
    return placedObjects(*bs) == meant;
}

namespace {
/// One plan's steering as the frames on which it changes, the way a replay's "axis" steps land: a
/// step is taken before the first frame whose time is not earlier than the step's.
struct Steering {
    std::vector<std::pair<long, float>> changes;
    size_t next = 0;               ///< the first change not yet due
    std::optional<float> axis;     ///< what it holds now; nothing before play
    double steadyFrom = 0;         ///< replay seconds of its last change
};

/// What a run has seen so far, shared by every plan that has steered alike up to now.
struct Watch {
    std::set<Cell> touched;
    std::optional<Cell> lastCell;
    bool checked = false, appeared = false;
    float startX = 0, anchorX = 0, anchorY = 0;
    double anchorTime = 0;
    float progress = 0;
    int coins = 0;
    size_t seenEvents = 0;
};
}  // namespace

void playPlans(Engine& eng, const Level& level, const Build& build, const std::vector<Plan>& plans,
               const RunLimits& limits, const PlanDone& done) {
    std::vector<size_t> active(plans.size());
    for (size_t k = 0; k < plans.size(); ++k) active[k] = k;
    auto failAll = [&](const std::string& why) {
        RunResult r;
        r.message = why;
        for (size_t p : active) done(p, r);
    };
    Replay replay;
    std::string error;
    const double playStart = playStartAt(build, level);
    if (!makeReplay(level, placementSteps(level, build), replay, error)) return failAll(error);
    // The plans' steering is set frame by frame below; the replay only has to last until the time limit.
    keepGoingUntil(replay, playStart + limits.maxPlay + 1.0);
    SceneObject* map = eng.scene().findWithTag("Map");
    BuildStageScript* bs = map ? map->getComponent<BuildStageScript>() : nullptr;
    ReplayRun run(eng, replay);
    if (!bs || !begin(run, level)) return failAll(bs ? run.outcome().message : "no build stage");

    std::vector<Steering> steering(plans.size());
    std::set<long> changeFrames;
    for (size_t k = 0; k < plans.size(); ++k) {
        for (auto [after, axis] : plans[k].axisChanges()) {
            const long f = frameOfStep(steeringAt(build, level, after));
            steering[k].changes.emplace_back(f, axis);
            changeFrames.insert(f);
        }
        steering[k].steadyFrom = playStart + plans[k].lastChange();
    }
    const double stuckAfter = limits.stuckAfterFor(level);
    bool copy = false;  // this process is a forked copy playing some of the plans
    std::optional<float> holding;
    Watch w;
    w.seenEvents = eng.trace().events().size();

    auto result = [&](Outcome o, double t) {
        RunResult r;
        r.outcome = o;
        r.endAt = t;
        r.playTime = std::max(0.0, t - playStart);
        r.frames = run.frame();
        r.touched.assign(w.touched.begin(), w.touched.end());
        r.progress = w.progress;
        r.coins = w.coins;
        return r;
    };
    auto endAll = [&](const RunResult& r) {
        for (size_t p : active) done(p, r);
        active.clear();
    };

    while (!active.empty()) {
        const long f = run.frame();
        if (changeFrames.count(f)) {
            // The plans whose steering parts here: one group goes on in this process, each other
            // group in a copy of it, played to its end before the next.
            std::vector<std::pair<std::optional<float>, std::vector<size_t>>> groups;
            for (size_t p : active) {
                Steering& s = steering[p];
                while (s.next < s.changes.size() && s.changes[s.next].first <= f) s.axis = s.changes[s.next++].second;
                auto g = std::find_if(groups.begin(), groups.end(), [&](auto& gr) { return gr.first == s.axis; });
                if (g == groups.end()) groups.push_back({s.axis, {p}});
                else g->second.push_back(p);
            }
            auto stay = std::find_if(groups.begin(), groups.end(), [&](auto& gr) { return gr.first == holding; });
            if (stay == groups.end()) stay = groups.begin();
            std::vector<size_t> mine = stay->second;
            for (auto g = groups.begin(); g != groups.end(); ++g) {
                if (g == stay) continue;
                const pid_t pid = ::fork();
                if (pid == 0) {
                    copy = true;
                    mine = g->second;
                    break;
                }
                active = g->second;
                if (pid < 0) {
                    failAll("fork: " + std::string(std::strerror(errno)));
                    continue;
                }
                int status = 0;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    failAll(WIFSIGNALED(status) ? std::string("the run crashed (") + strsignal(WTERMSIG(status)) + ")"
                                                : "the run's copy ended with status " + std::to_string(WEXITSTATUS(status)));
            }
            active = std::move(mine);
        }
        if (const std::optional<float>& want = steering[active.front()].axis; want && want != holding) {
            eng.input().setAxisSource("Horizontal", "replay", *want);
            holding = want;
        }

        if (!run.advance()) {
            RunResult r = result(Outcome::Failed, run.frame() * kFrame);
            r.message = run.outcome().message.empty() ? "the replay ended early" : run.outcome().message;
            endAll(r);
            break;
        }
        const double t = run.frame() * kFrame;
        const auto& events = eng.trace().events();
        std::optional<RunResult> over;
        for (; w.seenEvents < events.size() && !over; ++w.seenEvents) {
            const TraceEvent& e = events[w.seenEvents];
            if (e.name == "coin") ++w.coins;
            if (e.name == "finish") {
                over = result(Outcome::Finish, t);
                over->coins = coinsOf(e.detail, w.coins);
            }
            if (e.name == "death") over = result(Outcome::Death, t);
        }
        if (over) {
            endAll(*over);
            break;
        }
        if (t + 1e-9 < playStart) continue;
        if (!w.checked) {
            w.checked = true;
            if (placedObjects(*bs) != meantObjects(build)) {
                RunResult r = result(Outcome::Misplaced, t);
                r.message = "the taps did not place this build";
                endAll(r);
                break;
            }
        }
        SceneObject* runner = bs->character.get();
        if (!runner || !runner->activeInHierarchy()) {
            if (w.appeared) {  // gone without a death: treat as lost
                endAll(result(Outcome::Death, t));
                break;
            }
            if (t > playStart + 1.0) {
                RunResult r = result(Outcome::Failed, t);
                r.message = "the runner never appeared";
                endAll(r);
                break;
            }
            continue;
        }
        const Vec3 p = runner->transform().position();
        if (!w.appeared) {
            w.appeared = true;
            w.startX = w.anchorX = p.x;
            w.anchorY = p.y;
            w.anchorTime = t;
        }
        if (const Cell here = Cell::at(p.x, p.y); here != w.lastCell) {
            w.lastCell = here;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) w.touched.insert({here.x + dx, here.y + dy});
        }
        w.progress = std::max(w.progress, p.x - w.startX);
        if (std::fabs(p.x - w.anchorX) > kStill || std::fabs(p.y - w.anchorY) > kStill) {
            w.anchorX = p.x;
            w.anchorY = p.y;
            w.anchorTime = t;
        }
        if (p.x < level.left - kOutside || p.x > level.right + kOutside || p.y < level.bottom - kOutside ||
            p.y > level.top + kOutside) {
            endAll(result(Outcome::OutOfLevel, t));
            break;
        }
        // Stuck: standing still since the later of its last move and its plan's last change.
        std::erase_if(active, [&](size_t k) {
            if (t - std::max(w.anchorTime, steering[k].steadyFrom) <= stuckAfter) return false;
            done(k, result(Outcome::Stuck, t));
            return true;
        });
        if (!active.empty() && t - playStart > limits.maxPlay) {
            endAll(result(Outcome::TimeUp, t));
            break;
        }
    }
    if (copy) ::_exit(0);
}

RunResult playCandidate(Engine& eng, const Level& level, const Build& build, const Plan& plan,
                        const RunLimits& limits) {
    RunResult out;
    playPlans(eng, level, build, {plan}, limits, [&](size_t, const RunResult& r) { out = r; });
    return out;
}

}  // namespace gr::solver
