// Camera shake: displacement while time is left, the flicker after, and the return to rest.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ObjectsFixture.h"
#include "objects/CameraShake.h"

using namespace gr;

namespace {
// Steps a three-object scene frame by frame and measures how far the shaken object stands from its
// scene position. The component's fields are spliced into one JSON template, so the same scene
// serves the constructor values and the values a level gives. The tests cover the two phases,
// shaking while time is left and flickering after it, then disabling, the choice of object, and
// the calm-motion setting.
const char* kScene = R"({"objects":[
  {"name":"Cam","position":[1,2,-10],"components":[{"type":"CameraShake"SHAKE}]},
  {"name":"Other","position":[5,5,0]},
  {"name":"Pause","position":[3,-1,0]}]})";

// Puts the fields directly after the type's closing quote, so a non-empty argument must begin with
// a comma. The search is case-sensitive and passes over the "Shake" in the type name. An empty
// argument leaves the constructor values in force.
std::string scene(const std::string& shakeFields) {
    std::string s = kScene;
    s.replace(s.find("SHAKE"), 5, shakeFields);
    return s;
}

float offset(SceneObject* o, Vec3 rest) { return (o->transform().localPosition() - rest).length(); }
}  // namespace

TEST(CameraShake, ConstructorValuesFlickerEveryOtherFrameAt60Fps) {
    test::World w;
    w.loadJson(scene(""));
    SceneObject* cam = w.find("Cam");
    const Vec3 rest{1, 2, -10};
    bool zMoved = false;
    for (int f = 0; f < 40; ++f) {
        w.frames(1);
        float d = offset(cam, rest);
        if (f % 2 == 0) {
            EXPECT_GT(d, 0.0f) << "frame " << f;
            EXPECT_LE(d, 0.7f + 1e-5f) << "frame " << f;
            // Collected over all the displaced frames, because a single draw may happen to have
            // almost no z part.
            zMoved |= std::fabs(cam->transform().localPosition().z - rest.z) > 1e-4f;
        } else {
            EXPECT_EQ(cam->transform().localPosition(), rest) << "frame " << f;
        }
    }
    EXPECT_TRUE(zMoved) << "the offset is drawn in three dimensions";
}

TEST(CameraShake, SceneDurationShakesEveryFrameThenFlickers) {
    test::World w;
    w.dt = 1.0 / 64;  // exact in binary: 0.5 s is exactly 32 frames
    w.loadJson(scene(R"(,"shakeDuration":0.5,"shakeAmount":0.25)"));
    SceneObject* cam = w.find("Cam");
    const Vec3 rest{1, 2, -10};
    // Counted from 1 so that f is the number of frames played: 0.5 s * 64 = 32 frames with time
    // left.
    for (int f = 1; f <= 32; ++f) {
        w.frames(1);
        float d = offset(cam, rest);
        EXPECT_GT(d, 0.0f) << "frame " << f;
        EXPECT_LE(d, 0.25f + 1e-5f) << "frame " << f;
    }
    for (int f = 33; f <= 40; ++f) {
        w.frames(1);
        // The first frame after the time runs out, 33, is a resting one, and the even frames from
        // 34 on are displaced.
        if (f % 2 == 1) EXPECT_EQ(cam->transform().localPosition(), rest) << "frame " << f;
        else EXPECT_GT(offset(cam, rest), 0.0f) << "frame " << f;
    }
}

TEST(CameraShake, DisablingReturnsToRestAndReenablingTakesTheNewRestingPlace) {
    test::World w;
    w.loadJson(scene(R"(,"shakeDuration":10)"));
    SceneObject* cam = w.find("Cam");
    auto* shake = cam->getComponent<CameraShake>();
    w.frames(5);
    // The camera must be off its place here, or the return to rest below would prove nothing.
    ASSERT_GT(offset(cam, {1, 2, -10}), 0.0f);
    shake->setEnabled(false);
    EXPECT_EQ(cam->transform().localPosition(), (Vec3{1, 2, -10}));
    w.frames(3);
    EXPECT_EQ(cam->transform().localPosition(), (Vec3{1, 2, -10}));

    // Moved while the component is off, so enabling has to take this as the resting place. The old
    // one lies sqrt(9 + 4), about 3.6, away, so shaking round it would break the 0.7 limit below.
    cam->transform().setLocalPosition({4, 4, -10});
    shake->setEnabled(true);
    w.frames(3);
    EXPECT_GT(offset(cam, {4, 4, -10}), 0.0f);
    EXPECT_LE(offset(cam, {4, 4, -10}), 0.7f + 1e-5f);
    shake->setEnabled(false);
    EXPECT_EQ(cam->transform().localPosition(), (Vec3{4, 4, -10}));
}

TEST(CameraShake, ShakesTheNamedObjectOrItsOwnAndLeavesThePauseButton) {
    test::World w;
    w.loadJson(scene(R"(,"camTransform":"Other","pauseButton":"Pause","shakeDuration":10)"));
    w.frames(4);
    EXPECT_EQ(w.find("Cam")->transform().localPosition(), (Vec3{1, 2, -10}));
    EXPECT_GT(offset(w.find("Other"), {5, 5, 0}), 0.0f);
    // The component sits on Cam but moved Other, so disabling it must put Other back.
    w.comp<CameraShake>("Cam")->setEnabled(false);
    EXPECT_EQ(w.find("Other")->transform().localPosition(), (Vec3{5, 5, 0}));
    EXPECT_EQ(w.find("Pause")->transform().position(), (Vec3{3, -1, 0}));
}

// A player who chose calm motion sees no shake at all, while the shake's own clock runs as before
// and the same random numbers are drawn (a replay stays the same run whatever the setting).
TEST(CameraShake, CalmMotionKeepsTheObjectAtRestAndDrawsTheSameNumbers) {
    struct Run {
        std::vector<float> left;
        float maxOffset = 0;
        float nextRandom = 0;
    };
    auto run = [](bool calm) {
        test::World w;
        // Set before the scene loads, so that the choice holds from the first frame.
        if (calm) w.eng.prefs().setInt("CalmMotion", 1);
        w.loadJson(scene(R"(,"shakeDuration":0.3)"));
        Run r;
        for (int f = 0; f < 30; ++f) {
            w.frames(1);
            r.left.push_back(w.comp<CameraShake>("Cam")->shakeDuration);
            r.maxOffset = std::max(r.maxOffset, offset(w.find("Cam"), {1, 2, -10}));
        }
        // One more draw shows where the generator stands: had one run drawn more numbers than the
        // other, the two values would differ.
        r.nextRandom = w.eng.random().range(0.0f, 1.0f);
        return r;
    };
    const Run moving = run(false);
    const Run calm = run(true);
    EXPECT_GT(moving.maxOffset, 0.0f);
    EXPECT_EQ(calm.maxOffset, 0.0f) << "calm motion moved the camera";
    EXPECT_EQ(calm.left, moving.left);
    EXPECT_EQ(calm.nextRandom, moving.nextRandom);
}
