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

namespace gr::test {
namespace {

TEST(LevelBackKey, PausesTheBuildStageAndTheRunAndResumesThem) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    ASSERT_TRUE(eng.scenes().loadNow("Desert2", err)) << err;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) eng.frame(1.0 / 60);
    };
    auto back = [&] {
        eng.input().pressBack();
        frames(1);
    };
    auto shown = [&](const char* name) {
        SceneObject* o = eng.scene().findIncludingInactive(name);
        return o && o->activeInHierarchy();
    };
    frames(30);
    // The level's hint comes first; while it shows, the build interface takes nothing.
    if (auto* hint = eng.scene().findComponent<Tutorial>()) hint->closeTutorial();
    frames(1);
    back();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 0) << "the build stage's way out is the pause panel";
    EXPECT_TRUE(shown("PausePanel"));
    back();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 1);
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_FALSE(shown("PauseButton")) << "resuming the build stage shows nothing of the run";
    EXPECT_FALSE(shown("RotateButtons"));

    auto* stage = eng.scene().findComponent<BuildStageScript>();
    ASSERT_NE(stage, nullptr);
    stage->startPlay();
    frames(150);  // past the two seconds of the switch to the run
    ASSERT_TRUE(shown("PauseButton"));

    back();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 0);
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_FALSE(shown("PauseButton"));
    frames(10);
    EXPECT_TRUE(shown("PausePanel")) << "one press, one step: the panel stays";

    back();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 1);
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_TRUE(shown("PauseButton"));
}

}  // namespace
}  // namespace gr::test
