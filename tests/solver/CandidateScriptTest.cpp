// A candidate's script: the replay a run plays is made from it directly, the replay written for a
// winning build is its document. Both must be one replay, step for step.
#include <gtest/gtest.h>

#include "platform/replay/Replay.h"
#include "solver/Level.h"
#include "solver/Report.h"
#include "solver/Search.h"

using namespace gr::solver;

namespace {

void expectSameSteps(const gr::Replay& played, const gr::Replay& written) {
    EXPECT_EQ(played.scene, written.scene);
    EXPECT_EQ(played.prefs, written.prefs);
    ASSERT_EQ(played.steps.size(), written.steps.size());
    for (size_t i = 0; i < played.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const gr::ReplayStep& a = played.steps[i];
        const gr::ReplayStep& b = written.steps[i];
        EXPECT_EQ(a.at, b.at);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.index, b.index);
        EXPECT_EQ(stepLabel(a), stepLabel(b));
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.op, b.op);
        EXPECT_EQ(a.object, b.object);
        EXPECT_EQ(a.arg, b.arg);
        EXPECT_EQ(a.point.x, b.point.x);
        EXPECT_EQ(a.point.y, b.point.y);
        EXPECT_EQ(a.hold, b.hold);
        EXPECT_EQ(a.release.has_value(), b.release.has_value());
        EXPECT_EQ(a.axis, b.axis);
        EXPECT_EQ(a.expect, b.expect);
    }
}

}  // namespace

TEST(CandidateScript, TheWrittenReplayParsesToTheStepsARunPlays) {
    // A tutorial to close, a skin in the prefs, every kind of object (a portal's extra tap among
    // them), and plans that steer once and several times.
    Level level;
    level.scene = "City7";
    level.prefs = {{"Skin", 2}};
    level.tutorial = true;
    const Build build({{Kind::Slope, {3, -1}, {}},
                       {Kind::Portal, {5, 0}, {12, 4}},
                       {Kind::Jumper, {-2, 1}, {}},
                       {Kind::Booster, {7, -3}, {}},
                       {Kind::Gravity, {9, 2}, {}}});
    for (const Plan& plan : {Plan{}, Plan{Plan::Kind::Reverse, 0.6, 1.6}, Plan{Plan::Kind::Stop, 2.5, 3.5}}) {
        SCOPED_TRACE(plan.name());
        BuildRecord record;
        record.build = build;
        record.winPlan = plan;
        record.win = RunResult{};
        record.win->outcome = Outcome::Finish;
        record.win->coins = 3;
        record.win->endAt = 14.37;
        // As --write-solutions writes it, and as the replay runner reads the file back.
        const std::string file = winningReplay(level, record).dump(2);
        gr::Replay written;
        std::string error;
        ASSERT_TRUE(gr::parseReplay(nlohmann::json::parse(file), written, error)) << error;
        ASSERT_FALSE(written.steps.empty());
        ASSERT_EQ(written.steps.back().kind, gr::ReplayStep::Kind::Expect);
        written.steps.pop_back();  // the expectations: a run judges itself as it goes

        gr::Replay played;
        ASSERT_TRUE(makeReplay(level, candidateSteps(level, build, plan), played, error)) << error;
        expectSameSteps(played, written);
        EXPECT_EQ(played.steps.size(), 1 + 4 * 5 + 1 + 1 + plan.axisChanges().size());
    }
}
