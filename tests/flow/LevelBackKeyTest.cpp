// The back key in a shipped level: the pause panel while building and during the run, and resume
// from it, one step per press; resuming the build stage shows nothing of the run.
#include <gtest/gtest.h>

#include <string>

#include "build/BuildStageScript.h"
#include "flow/Tutorial.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "support/Harness.h"

namespace gr::test {
namespace {

TEST(LevelBackKey, PausesTheBuildStageAndTheRunAndResumesThem) {
    Harness h;
    Engine& eng = h.eng;
    eng.trace().setQuiet(true);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    ASSERT_TRUE(eng.scenes().loadNow("Desert2", err)) << err;
    auto back = [&] {
        eng.input().pressBack();
        h.frames(1);
    };
    h.frames(30);
    // The level's hint comes first; while it shows, the build interface takes nothing.
    if (auto* hint = eng.scene().findComponent<Tutorial>()) hint->closeTutorial();
    h.frames(1);
    back();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 0) << "the build stage's way out is the pause panel";
    EXPECT_TRUE(h.shown("PausePanel"));
    back();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 1);
    EXPECT_FALSE(h.shown("PausePanel"));
    EXPECT_FALSE(h.shown("PauseButton")) << "resuming the build stage shows nothing of the run";
    EXPECT_FALSE(h.shown("RotateButtons"));

    auto* stage = eng.scene().findComponent<BuildStageScript>();
    ASSERT_NE(stage, nullptr);
    stage->startPlay();
    h.frames(150);  // past the two seconds of the switch to the run
    ASSERT_TRUE(h.shown("PauseButton"));

    back();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 0);
    EXPECT_TRUE(h.shown("PausePanel"));
    EXPECT_FALSE(h.shown("PauseButton"));
    h.frames(10);
    EXPECT_TRUE(h.shown("PausePanel")) << "one press, one step: the panel stays";

    back();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 1);
    EXPECT_FALSE(h.shown("PausePanel"));
    EXPECT_TRUE(h.shown("PauseButton"));
}

}  // namespace
}  // namespace gr::test
