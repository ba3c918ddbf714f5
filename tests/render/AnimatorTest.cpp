// The animator: states and frames over time, and the rules its parameters follow.
#include "RenderFixture.h"

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/render/AnimationLibrary.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

using namespace gr;
using namespace gr::test;

namespace {
// Steps an animator by hand with advance(), or through whole engine frames, and compares its
// state, state time, parameters and the sprite's frame and colour with expected values. Scene
// tests build an object called Hero, mostly through make(), which keeps its two components in anim
// and sprite. Setting a parameter changes no state by itself: the next advance() tests the
// transitions, so the tests set first, step, then look. The format tests need no scene and hand
// JSON straight to the parser, and one test loads a folder from disk.
struct Animators : RenderWorld {
    Animator* anim = nullptr;
    SpriteRenderer* sprite = nullptr;
    // The argument is pasted into the Animator's JSON object after "type", so it must be a list of
    // members without outer braces. ASSERT_* can stand only in a function that returns void, which
    // is why the components come back through the two fields.
    void make(const std::string& animatorFields = R"("controller":"walker")") {
        load(R"({"name":"Hero","components":[{"type":"SpriteRenderer","sprite":"anim"},{"type":"Animator",)" +
             animatorFields + "}]}");
        anim = obj("Hero")->getComponent<Animator>();
        sprite = obj("Hero")->getComponent<SpriteRenderer>();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->controller(), nullptr);
    }
    // Counts the matching events instead of stopping at the first, so a caller can tell an error
    // reported once from one repeated on a later call.
    size_t errorsMentioning(const std::string& text) {
        size_t n = 0;
        for (const auto& e : eng.trace().events())
            if (e.name == "error" && e.detail.find(text) != std::string::npos) ++n;
        return n;
    }
};
}  // namespace

TEST_F(Animators, FirstStateShowsAtOnceAndFramesFollowTheirTimes) {
    make();
    EXPECT_EQ(anim->currentState(), "idle");
    EXPECT_EQ(sprite->frame(), "idle");  // before any frame has run
    anim->setFloat("WalkFloat", 1);
    // A step of no length still tests the transitions. It enters "walk" at time 0, so the times
    // below count from the start of the clip.
    anim->advance(0.0f);
    ASSERT_EQ(anim->currentState(), "walk");
    // walk0 0.1 s, walk1 0.1 s, walk2 0.2 s, then around again.
    struct Step {
        float dt;
        const char* frame;
    } steps[] = {{0.05f, "walk0"}, {0.1f, "walk1"}, {0.1f, "walk2"}, {0.1f, "walk2"}, {0.06f, "walk0"}, {0.1f, "walk1"}};
    for (const auto& s : steps) {
        anim->advance(s.dt);
        EXPECT_EQ(sprite->frame(), s.frame) << "at " << anim->stateTime();
    }
}

TEST_F(Animators, APictureSetFromOutsideIsTakenBackOnTheNextStep) {
    make();
    anim->setFloat("WalkFloat", 1);
    anim->advance(0.0f);
    // 0.15 s is the middle of walk1, which lasts from 0.1 to 0.2 s. The two 0.01 s steps that
    // follow stay inside it, so no change of frame can hide what is tested.
    anim->advance(0.15f);
    ASSERT_EQ(sprite->frame(), "walk1");
    // While the frame holds, the sprite is not told it again.
    uint32_t version = sprite->pictureVersion();
    anim->advance(0.01f);
    EXPECT_EQ(sprite->pictureVersion(), version);
    // Whatever else sets the picture, the animator shows its own frame again at its next step,
    // even when its frame has not changed meanwhile.
    sprite->setSprite("anim", "idle");
    anim->advance(0.01f);
    EXPECT_EQ(sprite->frame(), "walk1");
    sprite->setSprite("probe", "white");
    // Even a step of no length restores the picture, and it brings back the sheet as well as the
    // frame.
    anim->advance(0.0f);
    EXPECT_EQ(sprite->sprite(), "anim");
    EXPECT_EQ(sprite->frame(), "walk1");
}

TEST_F(Animators, ANewStateTimesItsOwnFrames) {
    // "a" shows walk0 for 0.1 s; "b" shows three frames of 0.05 s each. Entering "b" during walk0
    // must not keep walk0's timing.
    make(R"("parameters":{"Go":"trigger"},"states":[{"name":"a","clip":"walk"},
            {"name":"b","frames":["jump0","jump1","walk0"],"fps":20}],
            "transitions":[{"from":"a","to":"b","when":"Go"}])");
    anim->advance(0.02f);
    ASSERT_EQ(sprite->frame(), "walk0");
    anim->setTrigger("Go");
    anim->advance(0.02f);
    ASSERT_EQ(anim->currentState(), "b");
    EXPECT_EQ(sprite->frame(), "jump0");
    // "b" began at 0, so this is 0.07 s, inside jump1 (0.05 to 0.1 s). With walk0's end at 0.1 s
    // still in force, jump0 would be showing. The next step reaches 0.12 s, in the third frame.
    anim->advance(0.07f);
    EXPECT_EQ(sprite->frame(), "jump1");
    anim->advance(0.05f);
    EXPECT_EQ(sprite->frame(), "walk0");
}

TEST_F(Animators, FloatComparisonsMoveBetweenStates) {
    make();
    // Each step starts from the state the one before left, so the order of the rows matters: -0.1
    // arrives in "walk" and stays there, while 0.1 arrives in "idle" and stays there. Neither
    // value causes a move.
    struct Step {
        float walk;
        const char* state;
    } steps[] = {{0.05f, "idle"}, {0.5f, "walk"}, {0.05f, "idle"}, {-0.5f, "walk"}, {-0.1f, "walk"}, {-0.05f, "idle"}, {0.1f, "idle"}};
    for (const auto& s : steps) {
        anim->setFloat("WalkFloat", s.walk);
        anim->advance(1.0f / 60);
        EXPECT_EQ(anim->currentState(), s.state) << "WalkFloat " << s.walk;
        // Unlike a trigger, a float is not used up by the transition that tests it.
        EXPECT_FLOAT_EQ(anim->getFloat("WalkFloat"), s.walk);
    }
}

TEST_F(Animators, TriggersWaitUntilATransitionUsesThem) {
    make();
    anim->setTrigger("JumpTrigger");
    EXPECT_TRUE(anim->getTrigger("JumpTrigger"));
    anim->advance(1.0f / 60);
    EXPECT_EQ(anim->currentState(), "jump");
    EXPECT_FALSE(anim->getTrigger("JumpTrigger"));  // used up by the jump
    // A one-shot holds its last frame and leaves only once it has played through (0.2 s).
    anim->advance(0.15f);
    EXPECT_EQ(sprite->frame(), "jump1");
    EXPECT_EQ(anim->currentState(), "jump");
    // The step that enters a state adds nothing to its time, so "jump" stood at 0.15 s and now
    // reaches 0.21 s, just past its 0.2 s.
    anim->advance(0.06f);
    EXPECT_EQ(anim->currentState(), "idle");
    // In a state no transition of which tests the trigger, it stays set.
    anim->setBool("DeathBool", true);
    anim->advance(0.01f);
    ASSERT_EQ(anim->currentState(), "dead");
    anim->setTrigger("JumpTrigger");
    // A whole second passes in "dead": a waiting trigger does not run out with time.
    for (int i = 0; i < 10; ++i) anim->advance(0.1f);
    EXPECT_TRUE(anim->getTrigger("JumpTrigger"));
    anim->resetTrigger("JumpTrigger");
    EXPECT_FALSE(anim->getTrigger("JumpTrigger"));
}

TEST_F(Animators, AnyStateBoolWinsAndKeepStateFadesTheColour) {
    make();
    anim->setFloat("WalkFloat", 1);
    anim->advance(0.1f);
    ASSERT_EQ(anim->currentState(), "walk");
    // Both parameters are set before the same step, so that step has to choose between them.
    anim->setTrigger("JumpTrigger");
    anim->setBool("DeathBool", true);
    anim->advance(0.1f);
    EXPECT_EQ(anim->currentState(), "dead");   // checked before the state's own transitions
    // The jump was not taken, so its trigger has not been used up.
    EXPECT_TRUE(anim->getTrigger("JumpTrigger"));
    std::string shown = sprite->frame();       // "keep": the picture stays as it was
    anim->advance(0.25f);
    EXPECT_EQ(anim->currentState(), "dead");   // no re-entry into itself
    // DeathBool is still true, so the any-state condition still holds. Entering "dead" again would
    // have put the time back to 0.
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.25f);
    EXPECT_EQ(sprite->frame(), shown);
    // The fade lasts 0.5 s and takes green from 1 to 0, so at 0.25 s it is 1 - 0.25 / 0.5 = 0.5.
    EXPECT_NEAR(sprite->color().g, 0.5f, 1e-4);  // halfway from white to red
    anim->advance(0.5f);
    // At 0.75 s the fade is over and the colour stops at exactly red, so no tolerance is needed.
    EXPECT_EQ(sprite->color(), Color::red());
    anim->setBool("DeathBool", false);
    EXPECT_FALSE(anim->getBool("DeathBool"));
}

TEST_F(Animators, DisablingReturnsToTheStartWithStartValues) {
    make();
    EXPECT_FLOAT_EQ(anim->getFloat("Speedy"), 2);
    anim->setFloat("Speedy", 5);
    anim->setFloat("WalkFloat", 1);
    anim->advance(0.3f);
    ASSERT_EQ(anim->currentState(), "walk");
    anim->setEnabled(false);
    // While disabled the frame loop leaves it alone.
    for (int i = 0; i < 5; ++i) eng.frame(1.0 / 60);
    // Read before enabling again, which shows that the reset belongs to disabling.
    EXPECT_EQ(anim->stateTime(), 0);
    anim->setEnabled(true);
    // No step has run since enabling: the start state and its picture must be there at once.
    EXPECT_EQ(anim->currentState(), "idle");
    EXPECT_EQ(sprite->frame(), "idle");
    EXPECT_FLOAT_EQ(anim->getFloat("Speedy"), 2);
    EXPECT_FLOAT_EQ(anim->getFloat("WalkFloat"), 0);
    // Deactivating the object does the same.
    anim->setFloat("WalkFloat", 1);
    eng.frame(1.0 / 60);
    ASSERT_EQ(anim->currentState(), "walk");
    obj("Hero")->setActive(false);
    obj("Hero")->setActive(true);
    EXPECT_EQ(anim->currentState(), "idle");
}

TEST_F(Animators, RunsInGameTimeWithTheFrame) {
    make();
    anim->setFloat("WalkFloat", 1);
    eng.frame(1.0 / 60);
    ASSERT_EQ(anim->currentState(), "walk");
    // The first frame entered "walk" at time 0. Nine more make 9/60 = 0.15 s, the middle of walk1.
    for (int i = 0; i < 9; ++i) eng.frame(1.0 / 60);
    EXPECT_EQ(sprite->frame(), "walk1");
    eng.clock().setTimeScale(0);
    float t = anim->stateTime();
    // Half a second of frames at time scale 0 must leave the state time exactly as it was, hence
    // the comparison without tolerance.
    for (int i = 0; i < 30; ++i) eng.frame(1.0 / 60);
    EXPECT_EQ(anim->stateTime(), t);
    EXPECT_EQ(sprite->frame(), "walk1");
}

TEST_F(Animators, UnknownOrMistypedParametersDoNothingAndAreReportedOnce) {
    make();
    anim->setBool("Nope", true);
    // The repeat is the point: the count below must still be 1.
    anim->setBool("Nope", true);
    EXPECT_FALSE(anim->getBool("Nope"));
    EXPECT_EQ(errorsMentioning("no bool parameter 'Nope'"), 1u);
    anim->setBool("WalkFloat", true);  // a float, not a bool
    EXPECT_FLOAT_EQ(anim->getFloat("WalkFloat"), 0);
    EXPECT_EQ(errorsMentioning("no bool parameter 'WalkFloat'"), 1u);
    // DeathBool exists but is a bool. Had this set it, the next step would have gone to "dead".
    anim->setTrigger("DeathBool");
    anim->advance(0.1f);
    EXPECT_EQ(anim->currentState(), "idle");
}

TEST_F(Animators, InlinePartsExtendTheController) {
    // The inline "idle" takes the place of the controller's state of that name, while "spin" and
    // the transition are added to what the controller has. The fps replaces the clip's own times:
    // 1/20 = 0.05 s a frame, where walk2 would otherwise last 0.2 s.
    make(R"("controller":"walker","states":[{"name":"idle","clip":"walk","reverse":true,"fps":20},
            {"name":"spin","frames":["jump1","idle"]}],
          "transitions":[{"from":"dead","to":"spin","when":"DeathBool == false"}])");
    EXPECT_EQ(sprite->frame(), "walk2");  // backwards: last frame first
    anim->advance(0.05f);
    EXPECT_EQ(sprite->frame(), "walk1");  // 20 frames per second
    // Two steps are needed: the first goes to "dead" through the controller's own transition, the
    // second leaves it through the inline one.
    anim->setBool("DeathBool", true);
    anim->advance(0.01f);
    anim->setBool("DeathBool", false);
    anim->advance(0.01f);
    EXPECT_EQ(anim->currentState(), "spin");
    EXPECT_EQ(sprite->frame(), "jump1");
}

TEST_F(Animators, AFullyInlineAnimatorNeedsNoFile) {
    // make() also checks that controller() is not null, so inline data alone must yield a
    // controller.
    make(R"("parameters":{"Start":"trigger"},"states":[{"name":"a","clip":"idle"},{"name":"b","clip":"jump","loop":false}],
            "transitions":[{"from":"a","to":"b","when":"Start"}])");
    anim->setTrigger("Start");
    anim->advance(0.01f);
    EXPECT_EQ(anim->currentState(), "b");
}

TEST_F(Animators, BadAnimatorDataFailsTheLoad) {
    struct Case {
        const char* fields;
        const char* expect;
    } cases[] = {
        {R"("controller":"nosuch")", "field 'controller': no animation named 'nosuch'"},
        {R"("controller":"walker","states":[{"name":"idle","clip":"fly"}])", "state 'idle': sheet 'anim' has no clip 'fly'"},
        {R"("controller":"walker","states":[{"name":"x","frames":["idle","nope"]}])", "has no frame 'nope'"},
        {R"("controller":"walker","sprite":"nosheet")", "no sprite sheet named 'nosheet'"},
        {R"("controller":"walker","transitions":[{"from":"idle","to":"fly"}])", "transitions[0].to: no state named 'fly'"},
    };
    for (const auto& c : cases) {
        std::string err;
        auto doc = nlohmann::json::parse(
            std::string(R"({"objects":[{"name":"BadAnim","components":[{"type":"SpriteRenderer","sprite":"anim"},{"type":"Animator",)") +
            c.fields + "}]}]}");
        EXPECT_FALSE(eng.scenes().loadFromJson("Fixture", doc, err)) << c.fields;
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        // The message must name the object as well as the reason, so that the faulty entry can be
        // found in a scene of many.
        EXPECT_NE(err.find("BadAnim"), std::string::npos) << err;
    }
}

TEST(AnimationFormat, ErrorsNameThePlace) {
    // A state's place is written by index for a missing name or an unknown key, as in states[0],
    // and by name in the other cases, as in states.a.fps. The texts are matched as parts of the
    // message, so some rows give just its telling piece.
    struct Case {
        const char* doc;
        const char* expect;
    } cases[] = {
        {R"({"states":[]})", "states: an animation needs at least one state"},
        {R"({"states":[{"clip":"a"}]})", "states[0]: a state needs a \"name\""},
        {R"({"states":[{"name":"a","clip":"a","frames":["b"]}]})", "states.a: give either \"clip\" or \"frames\""},
        {R"({"states":[{"name":"a","fps":"fast"}]})", "states.a.fps: expected a number"},
        {R"({"states":[{"name":"a","speed":2}]})", "states[0]: unknown key \"speed\""},
        {R"({"states":[{"name":"a"},{"name":"a"}]})", "states.a: a second state with this name"},
        {R"({"parameters":{"p":"int"},"states":[{"name":"a"}]})", "parameters.p: unknown type \"int\""},
        {R"({"parameters":{"p":"bool"},"states":[{"name":"a"}],"transitions":[{"from":"a","to":"a","when":"p > 1"}]})",
         "transitions[0].when[0]: \"p > 1\": compare a bool with == or !="},
        {R"({"parameters":{"f":"float"},"states":[{"name":"a"}],"transitions":[{"from":"a","to":"a","when":"f"}]})",
         "a float needs a comparison"},
        {R"({"parameters":{"f":"float"},"states":[{"name":"a"}],"transitions":[{"from":"a","to":"a","when":"f > x1"}]})",
         "'x1' is not a number"},
        {R"({"states":[{"name":"a"}],"transitions":[{"from":"a","to":"a","when":"q"}]})", "no parameter named 'q'"},
        {R"({"states":[{"name":"a"}],"transitions":[{"to":"a"}]})", "a transition needs \"from\""},
        {R"({"states":[{"name":"a"}],"start":"b"})", "start: no state named 'b'"},
        {R"({"states":[{"name":"a","color":[1,0]}]})", "states.a.color"},
    };
    for (const auto& c : cases) {
        AnimationController ctl;
        std::string err;
        EXPECT_FALSE(parseAnimation(nlohmann::json::parse(c.doc), ctl, err)) << c.doc;
        EXPECT_NE(err.find(c.expect), std::string::npos) << "got: " << err << "\nfor: " << c.doc;
    }
}

TEST(AnimationFormat, ConditionsParseToTheirTests) {
    AnimationController ctl;
    std::string err;
    ASSERT_TRUE(parseAnimation(nlohmann::json::parse(R"({
        "parameters":{"b":"bool","f":{"type":"float","value":-1.5},"t":"trigger","on":{"type":"bool","value":true}},
        "states":[{"name":"a"},{"name":"z"}], "start":"z",
        "transitions":[{"from":"any","to":"a","when":["b == true","b != true","b == false","b","f > 0.25","f < -3","t"]}]})"),
                               ctl, err))
        << err;
    // The start state is kept as an index into the states: "z" is the second, so 1.
    EXPECT_EQ(ctl.start, 1);
    EXPECT_FLOAT_EQ(ctl.params[ctl.findParam("f")].initial, -1.5f);
    // Initial values are floats whatever the parameter's type, so a bool that starts true is 1.
    EXPECT_FLOAT_EQ(ctl.params[ctl.findParam("on")].initial, 1);
    using Op = AnimCondition::Op;
    const auto& w = ctl.transitions.at(0).when;
    ASSERT_EQ(w.size(), 7u);
    // Comparisons with a bool come down to two tests: "b != true" and "b == false" both become
    // IsFalse, and a bare "b" is the same as "b == true".
    Op ops[] = {Op::IsTrue, Op::IsFalse, Op::IsFalse, Op::IsTrue, Op::Greater, Op::Less, Op::Trigger};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(w[i].op, ops[i]) << i;
    EXPECT_FLOAT_EQ(w[4].value, 0.25f);
    EXPECT_FLOAT_EQ(w[5].value, -3);
    // "any" is no state of its own, so it is stored as -1, which cannot be a state's index.
    EXPECT_EQ(ctl.transitions[0].from, -1);
}

TEST(AnimationFiles, ANumberBeyondADoubleIsRefusedNamingTheFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("gridrun-anim-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 1e309 fits JSON's grammar but lies beyond the largest double, about 1.8e308. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before the
    // library reads it.
    std::ofstream(dir / "huge.json") << R"({"states": [{"name": "idle", "fps": 1e309}]})";
    AnimationLibrary lib;
    std::string error;
    EXPECT_FALSE(lib.loadFolder(dir.string(), error));
    EXPECT_NE(error.find("animations/huge.json: not valid JSON"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST_F(Animators, AStepThatOnlyCountsTimeShowsWhatAFullStepWould) {
    // Twin's animator has a parameter no transition reads moved every step, so each of its steps is
    // worked out in full; Hero's may only count its time. Both must show the same at every step.
    load(R"({"name":"Hero","components":[{"type":"SpriteRenderer","sprite":"anim"},{"type":"Animator","controller":"walker"}]},
            {"name":"Twin","components":[{"type":"SpriteRenderer","sprite":"anim"},{"type":"Animator","controller":"walker"}]})");
    Animator* a[2] = {obj("Hero")->getComponent<Animator>(), obj("Twin")->getComponent<Animator>()};
    SpriteRenderer* s[2] = {obj("Hero")->getComponent<SpriteRenderer>(), obj("Twin")->getComponent<SpriteRenderer>()};
    // Steps that land on frame ends exactly (0.05, 0.1) and between them, none at all, and long ones.
    const float dts[] = {1 / 60.0f, 0.05f, 0.0f, 1 / 60.0f, 0.1f, 1 / 30.0f, 0.0173f, 0.45f};
    for (int i = 0; i < 1500; ++i) {
        // Multiplying by 7, which shares no factor with 8, visits all eight lengths in turn, and i
        // / 11 shifts the sequence every 11 steps. So the lengths meet the events below in
        // changing combinations.
        float dt = dts[(i * 7 + i / 11) % 8];
        for (int k = 0; k < 2; ++k) {
            if (i % 150 == 20) a[k]->setFloat("WalkFloat", 1);
            if (i % 150 == 60) a[k]->setFloat("WalkFloat", 0);
            if (i % 150 == 90) a[k]->setTrigger("JumpTrigger");  // a one-shot that leaves after its clip
            // 97 and 150 share no factor, so the outside picture lands at changing points of the
            // walk and jump cycle: 5, 102, 49, 146 and so on.
            if (i % 97 == 5) s[k]->setSprite("anim", "idle");    // a picture set from outside
            if (i == 1300) a[k]->setBool("DeathBool", true);     // for good: a tint fading in
            // The first green comes during the fade: "dead" is about 0.07 s old, and this step's
            // 0.45 s carries it past 0.5 s. The second comes long after the fade has ended.
            if (i == 1303 || i == 1400) s[k]->setColor(Color::green());  // a colour set from outside
            if (k == 1) a[k]->setFloat("Speedy", static_cast<float>(i));
            a[k]->advance(dt);
        }
        ASSERT_EQ(a[0]->currentState(), a[1]->currentState()) << "step " << i;
        // Compared as bits, since any rounding difference between counting time and a full step
        // would add up over the run.
        ASSERT_EQ(std::bit_cast<uint32_t>(a[0]->stateTime()), std::bit_cast<uint32_t>(a[1]->stateTime())) << "step " << i;
        ASSERT_EQ(s[0]->frame(), s[1]->frame()) << "step " << i;
        // Equal versions mean the short step neither leaves out a picture update nor makes an
        // extra one.
        ASSERT_EQ(s[0]->pictureVersion(), s[1]->pictureVersion()) << "step " << i;
        ASSERT_EQ(s[0]->color(), s[1]->color()) << "step " << i;
    }
}

TEST_F(Animators, AColourSetFromOutsideIsTakenBackOnceTheFadeIsOver) {
    make();
    anim->setBool("DeathBool", true);
    anim->advance(0.01f);
    anim->advance(0.6f);  // past the 0.5 s fade
    ASSERT_EQ(sprite->color(), Color::red());
    // One more step after the fade, so the animator is already holding red when the colour is
    // changed behind its back.
    anim->advance(0.1f);
    sprite->setColor(Color::green());
    anim->advance(0.1f);
    EXPECT_EQ(sprite->color(), Color::red());
}
