// Timed sequences: first step at once, game-time waits, time scale, ownership and stopping.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "support/Harness.h"

using namespace gr;

namespace {
class Stepper : public Behaviour {
public:
    std::vector<std::pair<int, double>> marks;  // step number, game time
    // Marks the game time before each wait and once more after the last, so a finished run leaves
    // steps + 1 marks. With a wait of 0.5 and 2 steps they fall at 0, 0.5 and 1.0 s.
    Sequence run(float wait, int steps) {
        for (int i = 0; i < steps; ++i) {
            marks.push_back({i, gameTime().time()});
            co_await seconds(wait);
        }
        marks.push_back({steps, gameTime().time()});
    }
};

struct Seq : ::testing::Test, gr::test::Harness {
    Seq() : Harness(std::filesystem::path()) {}
    Stepper* stepper = nullptr;
    SceneObject* obj = nullptr;
    // The fatal ASSERT macros need a function returning void, so the scene is loaded here and not
    // in the constructor.
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(eng.scenes().loadFromJson("S", nlohmann::json::parse(R"({"objects":[{"name":"O"}]})"), err));
        obj = eng.scene().find("O");
        stepper = obj->addComponent<Stepper>();
    }
};
}  // namespace

TEST_F(Seq, FirstStepRunsAtOnceAndWaitsCountGameTime) {
    stepper->start(stepper->run(0.5f, 2));
    ASSERT_EQ(stepper->marks.size(), 1u);
    // 29 frames of 1/60 s are about 0.483 s, just short of the wait; the next frame reaches 0.5 s.
    frames(29);
    EXPECT_EQ(stepper->marks.size(), 1u);
    frames(1);
    ASSERT_EQ(stepper->marks.size(), 2u);
    EXPECT_NEAR(stepper->marks[1].second, 0.5, 1e-6);
    frames(30);
    ASSERT_EQ(stepper->marks.size(), 3u);
    EXPECT_EQ(eng.runtime().runningSequences(), 0u);
}

TEST_F(Seq, ZeroWaitStillWaitsOneFrame) {
    stepper->start(stepper->run(0.0f, 1));
    EXPECT_EQ(stepper->marks.size(), 1u);
    frames(1);
    EXPECT_EQ(stepper->marks.size(), 2u);
}

TEST_F(Seq, TimeScaleZeroFreezesWaits) {
    stepper->start(stepper->run(0.5f, 1));
    frames(10);
    eng.clock().setTimeScale(0);
    frames(600);
    EXPECT_EQ(stepper->marks.size(), 1u);
    eng.clock().setTimeScale(1);
    // The 10 frames before the freeze still count, so these make 29 and the next one completes the
    // 30 that 0.5 s needs. The 600 frozen frames add nothing.
    frames(19);
    EXPECT_EQ(stepper->marks.size(), 1u);
    frames(1);
    EXPECT_EQ(stepper->marks.size(), 2u);
}

TEST_F(Seq, SurvivesDisablingAndDeactivationEndsWithItsObject) {
    stepper->start(stepper->run(0.1f, 100));
    stepper->setEnabled(false);
    obj->setActive(false);
    // One wait of 0.1 s takes about 6 frames, so 7 frames pass the first wait but not the second.
    frames(7);
    EXPECT_EQ(stepper->marks.size(), 2u);
    destroy(obj);
    // One second covers only about a tenth of the 100 steps, so the count can reach zero only
    // because the object is gone.
    frames(60);
    EXPECT_EQ(eng.runtime().runningSequences(), 0u);
}

TEST_F(Seq, StopByHandleAndEndWithTheScene) {
    SequenceHandle h = stepper->start(stepper->run(0.1f, 100));
    stepper->start(stepper->run(0.1f, 100));
    EXPECT_EQ(eng.runtime().runningSequences(), 2u);
    stepper->stop(h);
    frames(7);
    EXPECT_EQ(stepper->marks.size(), 3u) << "two first steps, then one step of the survivor";
    std::string err;
    ASSERT_TRUE(eng.scenes().loadFromJson("Next", nlohmann::json::parse(R"({"objects":[]})"), err));
    // The check for leftover sequences comes one frame after the new scene is loaded.
    frames(1);
    EXPECT_EQ(eng.runtime().runningSequences(), 0u);
}
