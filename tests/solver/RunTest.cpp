// How the solver plays one build: a family of plans played from one copy forked where their
// steering parts gives each plan the very run it gets alone, and a runner waiting at a wall for a
// gun's shot is not called stuck.
#include <fstream>
#include <functional>
#include <set>
#include <map>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/data/SceneManager.h"
#include "solver/Run.h"
#include "solver/WorkerPool.h"

namespace fs = std::filesystem;
using namespace gr::solver;

namespace {

/// A shipped level loaded in a headless engine, as gridrun-solve holds it before its first run,
/// and the build of its own solution.
struct LoadedLevel {
    std::unique_ptr<gr::Engine> engine;
    Level level;
    Build designed;
};

LoadedLevel load(const std::string& scene) {
    LoadedLevel l;
    gr::EngineConfig c;
    c.dataDir = GRIDRUN_DATA_DIR;
    c.headless = true;
    l.engine = std::make_unique<gr::Engine>(c);
    l.engine->trace().setQuiet(true);
    std::string error;
    l.level.scene = scene;
    EXPECT_TRUE(l.engine->scenes().loadBuildOrder(error) && l.engine->scenes().loadNow(scene, error) &&
                inspectLoadedLevel(*l.engine, l.level, error))
        << error;
    prepareRuns(*l.engine);
    std::ifstream in(fs::path(GRIDRUN_DATA_DIR) / "solutions" / (scene + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    l.designed = buildOfReplay(nlohmann::json::parse(text.str()));
    return l;
}

/// Runs `plays` in a worker's copy of the loaded level (the level itself is left as loaded) and
/// collects the results it reports.
std::map<size_t, RunResult> inCopy(const std::function<void(const PlanDone&)>& plays) {
    WorkerPool pool(1, 120, [&](const std::string&, const WorkerPool::Send& send) {
        plays([&](size_t k, const RunResult& r) { send(packResult(k, r)); });
    });
    std::map<size_t, RunResult> got;
    bool ok = false;
    pool.submit(
        "play", [&](std::string_view m) { if (auto r = unpackResult(m)) got[r->first] = r->second; },
        [&](bool done, const std::string& why) {
            ok = done;
            EXPECT_TRUE(done) << why;
        });
    pool.drain();
    EXPECT_TRUE(ok);
    return got;
}

RunResult alone(LoadedLevel& l, const Level& level, const Plan& plan, const RunLimits& limits = {}) {
    auto got = inCopy([&](const PlanDone& done) { done(0, playCandidate(*l.engine, level, l.designed, plan, limits)); });
    EXPECT_EQ(got.count(0), 1u);
    return got[0];
}

TEST(SolverRuns, AFamilyOfPlansGivesEachPlanItsOwnRun) {
    // Desert3: the designed build waits against a slope for a shot; plans that part at play start,
    // at the same moment, and one inside another's stop.
    LoadedLevel l = load("Desert3");
    const std::vector<Plan> plans = {
        {Plan::Kind::Right},         {Plan::Kind::Left},          {Plan::Kind::Stop, 2.5, 3.5},
        {Plan::Kind::Stop, 2.5, 1},  {Plan::Kind::Stop, 3, 0.5},  {Plan::Kind::Turn, 2.5},
        {Plan::Kind::Turn, 6},       {Plan::Kind::Reverse, 1, 0.5}, {Plan::Kind::Back, 1},
        {Plan::Kind::Back, 2.5},     {Plan::Kind::Reverse, 2.5, 2},
    };
    const auto family = inCopy([&](const PlanDone& done) { playPlans(*l.engine, l.level, l.designed, plans, {}, done); });
    ASSERT_EQ(family.size(), plans.size());
    std::set<std::string> outcomes;
    for (size_t k = 0; k < plans.size(); ++k) {
        SCOPED_TRACE(plans[k].name());
        const RunResult a = alone(l, l.level, plans[k]);
        const RunResult& f = family.at(k);
        EXPECT_EQ(outcomeName(f.outcome), std::string(outcomeName(a.outcome)));
        EXPECT_EQ(f.frames, a.frames);
        EXPECT_EQ(f.coins, a.coins);
        EXPECT_EQ(f.progress, a.progress);
        EXPECT_EQ(f.touched, a.touched);
        outcomes.insert(outcomeName(a.outcome));
    }
    // The plans really lead to different runs, so the comparison means something.
    EXPECT_TRUE(outcomes.count("finish"));
    EXPECT_GE(outcomes.size(), 2u);
}

TEST(SolverRuns, ARunnerWaitingAtAWallForTheCannonIsNotStuck) {
    // City7: the runner holds right against a slope in front of a glass door until the cannon's
    // shot takes both away, which is longer than a runner is otherwise allowed to stand still; he
    // turns back to the flag only once he is down at the far wall.
    LoadedLevel l = load("City7");
    EXPECT_GT(l.level.slowestGunRound, 2.5);
    const Plan turnAtTheWall{Plan::Kind::Turn, 10};
    const RunResult waited = alone(l, l.level, turnAtTheWall);
    EXPECT_EQ(outcomeName(waited.outcome), std::string("finish"));
    EXPECT_EQ(waited.coins, 3);
    // Held right all the way, he waits at the slope, takes the last coin beyond the door and only
    // stands for good at the far wall; held to the stand-still limit of a level without guns, the
    // same run is cut at the slope, before that coin.
    const RunResult held = alone(l, l.level, Plan{});
    EXPECT_EQ(outcomeName(held.outcome), std::string("stuck"));
    EXPECT_EQ(held.coins, 3);
    Level noGuns = l.level;
    noGuns.slowestGunRound = 0;
    const RunResult cut = alone(l, noGuns, Plan{});
    EXPECT_EQ(outcomeName(cut.outcome), std::string("stuck"));
    EXPECT_EQ(cut.coins, 2);
}

TEST(SolverRuns, ARunAfterTheSharedOpeningIsTheRunFromTheStart) {
    // A worker plays the frames every candidate plays alike once (Desert1's tutorial closed in them,
    // City7's cannon already firing) and starts its runs after them: each must be the very run a
    // copy of the level as loaded gives, plan by plan.
    for (const char* scene : {"Desert1", "City7"}) {
        SCOPED_TRACE(scene);
        LoadedLevel l = load(scene);
        const std::vector<Plan> plans = {Plan{}, {Plan::Kind::Stop, 1, 1}, {Plan::Kind::Turn, 10}, {Plan::Kind::Left}};
        const auto fresh = inCopy([&](const PlanDone& done) { playPlans(*l.engine, l.level, l.designed, plans, {}, done); });
        const auto opened = inCopy([&](const PlanDone& done) {
            Level level = l.level;
            std::string error;
            if (!playOpening(*l.engine, level, error)) {
                RunResult failed;
                failed.message = "no opening: " + error;
                for (size_t k = 0; k < plans.size(); ++k) done(k, failed);
                return;
            }
            playPlans(*l.engine, level, l.designed, plans, {}, done);
        });
        ASSERT_EQ(fresh.size(), plans.size());
        ASSERT_EQ(opened.size(), plans.size());
        std::set<std::string> outcomes;
        for (size_t k = 0; k < plans.size(); ++k) {
            SCOPED_TRACE(plans[k].name());
            const RunResult& a = fresh.at(k);
            outcomes.insert(outcomeName(a.outcome));
            const RunResult& b = opened.at(k);
            EXPECT_EQ(b.message, a.message);
            EXPECT_EQ(outcomeName(b.outcome), std::string(outcomeName(a.outcome)));
            EXPECT_EQ(b.frames, a.frames);
            EXPECT_EQ(b.endAt, a.endAt);
            EXPECT_EQ(b.coins, a.coins);
            EXPECT_EQ(b.progress, a.progress);
            EXPECT_EQ(b.touched, a.touched);
        }
        EXPECT_GE(outcomes.size(), 2u);  // the plans lead to different runs
        // The opening is the frames before the first placement's step at 0.2 s.
        std::string error;
        ASSERT_TRUE(playOpening(*l.engine, l.level, error)) << error;
        EXPECT_EQ(l.level.openingFrames, 12);
    }
}

}  // namespace
