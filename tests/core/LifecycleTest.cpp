// Lifecycle of behaviours, activation, destruction and handles.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Probe.h"
#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "support/Harness.h"

using namespace gr;
using gr::test::Probe;
using gr::test::probeLog;

namespace {
struct Fixture : ::testing::Test, gr::test::Harness {
    Fixture() : Harness(std::filesystem::path()) {}
    // The log is shared by the whole process, so it is emptied before the scene loads. Clearing it
    // afterwards would throw away the created and enabled entries that loading itself writes.
    void load(const char* json) {
        probeLog().clear();
        loadSceneJson("Fixture", nlohmann::json::parse(json));
    }
    // Hands over the entries and leaves the log empty, so each expectation sees only the hooks run
    // since the previous call.
    std::vector<std::string> takeLog() { return std::exchange(probeLog(), {}); }
};
using Log = std::vector<std::string>;
}  // namespace

TEST_F(Fixture, LoadRunsCreatedThenEnabledPerObjectAndStartsOnTheFirstFrame) {
    load(R"({"objects":[
        {"name":"A","components":[{"type":"Probe","label":"a","logUpdates":true}]},
        {"name":"B","components":[{"type":"Probe","label":"b"}]},
        {"name":"C","active":false,"components":[{"type":"Probe","label":"c"}]}]})");
    // Both hooks of a come before those of b, so objects are finished one at a time. C is inactive
    // and gets neither hook.
    EXPECT_EQ(takeLog(), (Log{"a:created", "a:enabled", "b:created", "b:enabled"}));
    frames(1);
    // Both starts come before the first update. The updates of b leave no entry because its
    // logUpdates is off.
    EXPECT_EQ(takeLog(), (Log{"a:start", "b:start", "a:update", "a:late"}));
    frames(1);
    EXPECT_EQ(takeLog(), (Log{"a:update", "a:late"}));
}

TEST_F(Fixture, InactiveObjectIsCreatedWhenFirstActivatedAndToggles) {
    load(R"({"objects":[{"name":"P","active":false,"children":[
        {"name":"C","components":[{"type":"Probe","label":"c"}]}]}]})");
    EXPECT_TRUE(takeLog().empty());
    SceneObject* p = eng.scene().findIncludingInactive("P");
    SceneObject* c = eng.scene().findIncludingInactive("C");
    // C's own flag is still on; it is inactive only because its parent P is.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    p->setActive(true);
    EXPECT_EQ(takeLog(), (Log{"c:created", "c:enabled"}));
    p->setActive(false);
    EXPECT_EQ(takeLog(), (Log{"c:disabled"}));
    p->setActive(true);
    frames(1);
    // The second activation enables without creating again. The start was still pending, as no
    // frame had run until now.
    EXPECT_EQ(takeLog(), (Log{"c:enabled", "c:start"}));
    // A disabled behaviour gets no hooks from activation.
    c->getComponent<Probe>()->setEnabled(false);
    p->setActive(false);
    p->setActive(true);
    // The single entry comes from setEnabled(false). Turning P off and on adds nothing while the
    // behaviour itself is disabled.
    EXPECT_EQ(takeLog(), (Log{"c:disabled"}));
}

TEST_F(Fixture, BehaviourEnabledDuringAFrameIsUpdatedFromTheNextFrame) {
    load(R"({"objects":[{"name":"A","components":[{"type":"Probe","label":"a","logUpdates":true,"enabled":false}]}]})");
    frames(1);
    // A disabled behaviour on an active object is still created at load, but the frame brings no
    // enabled, start or update.
    EXPECT_EQ(takeLog(), (Log{"a:created"}));
    eng.scene().find("A")->getComponent<Probe>()->setEnabled(true);
    EXPECT_EQ(takeLog(), (Log{"a:enabled"}));
    frames(1);
    EXPECT_EQ(takeLog(), (Log{"a:start", "a:update", "a:late"}));
}

namespace {
// Switches another object on from its every-frame hook, as a build stage does when play begins.
class Switcher : public Behaviour {
public:
    Ref<SceneObject> target;
    void onUpdate() override {
        // Acts only while the target is off, so the activation happens in the first frame alone.
        if (target && !target->activeSelf()) target->setActive(true);
    }
};
}  // namespace

TEST_F(Fixture, BehaviourSwitchedOnMidFrameGetsNoLateUpdateBeforeItsStart) {
    load(R"({"objects":[{"name":"S"},
        {"name":"T","active":false,"components":[{"type":"Probe","label":"t","logUpdates":true}]}]})");
    eng.scene().find("S")->addComponent<Switcher>()->target = eng.scene().findIncludingInactive("T");
    frames(1);
    // T wakes during the update hook of S. The late updates of that same frame must pass it by,
    // since its start has yet to run; start, update and late then arrive together in the second
    // frame.
    EXPECT_EQ(takeLog(), (Log{"t:created", "t:enabled"}));
    frames(1);
    EXPECT_EQ(takeLog(), (Log{"t:start", "t:update", "t:late"}));
}

TEST_F(Fixture, DestroyVariantsAndHandles) {
    load(R"({"objects":[
        {"name":"Deferred","components":[{"type":"Probe","label":"d"}],"children":[{"name":"Kid"}]},
        {"name":"Now","components":[{"type":"Probe","label":"n"}]},
        {"name":"Later","components":[{"type":"Probe","label":"l"}]}]})");
    frames(1);
    // Drops the created, enabled and start entries so that the checks below see destruction hooks
    // only.
    takeLog();
    Ref<SceneObject> deferred = eng.scene().find("Deferred");
    Ref<SceneObject> kid = eng.scene().find("Kid");
    Ref<SceneObject> now = eng.scene().find("Now");
    Ref<SceneObject> later = eng.scene().find("Later");
    Ref<Probe> nowProbe = now->getComponent<Probe>();

    destroy(deferred.get());
    EXPECT_TRUE(deferred) << "deferred destruction waits for the end of the frame";
    destroyImmediate(now.get());
    EXPECT_FALSE(now);
    EXPECT_FALSE(nowProbe) << "component handles empty with their object";
    // The hooks ran inside the call, without a frame. Nothing from d is logged yet, although its
    // destruction was requested first.
    EXPECT_EQ(takeLog(), (Log{"n:disabled", "n:destroyed"}));
    destroy(later.get(), 0.5f);
    frames(1);
    EXPECT_FALSE(deferred);
    EXPECT_FALSE(kid) << "children go with their parent";
    // Kid has no Probe, so its end shows only in its emptied handle.
    EXPECT_EQ(takeLog(), (Log{"d:disabled", "d:destroyed"}));
    // With the frame above this makes 29 frames of 1/60 s, about 0.483 s. Two more give 31, about
    // 0.517 s, which leaves the exact 30th frame untested.
    frames(28);
    EXPECT_TRUE(later) << "0.5 s have not passed after 29 frames";
    frames(2);
    EXPECT_FALSE(later);
    EXPECT_EQ(eng.scene().roots().size(), 0u);
}

TEST_F(Fixture, ReparentingKeepsWorldPosition) {
    load(R"({"objects":[{"name":"P","position":[10,0,0],"scale":2},{"name":"C","position":[4,2,0]}]})");
    SceneObject* p = eng.scene().find("P");
    SceneObject* c = eng.scene().find("C");
    c->setParent(p);
    EXPECT_FLOAT_EQ(c->transform().position().x, 4);
    EXPECT_FLOAT_EQ(c->transform().position().y, 2);
    // P stands at (10, 0) with scale 2, so the local position is ((4 - 10) / 2, (2 - 0) / 2) =
    // (-3, 1).
    EXPECT_FLOAT_EQ(c->transform().localPosition().x, -3);
    EXPECT_FLOAT_EQ(c->transform().localPosition().y, 1);
    EXPECT_EQ(p->childCount(), 1);
    EXPECT_EQ(p->child(0), c);
    // An index past the last child gives null.
    EXPECT_EQ(p->child(1), nullptr);
    p->transform().setLocalEulerAngles({0, 0, 90});
    Vec3 w = c->transform().position();
    // Scaled by 2, the local (-3, 1) becomes (-6, 2). A quarter turn maps (x, y) to (-y, x),
    // giving (-2, -6), and adding P's (10, 0) gives (8, -6).
    EXPECT_NEAR(w.x, 8, 1e-4);
    EXPECT_NEAR(w.y, -6, 1e-4);
    EXPECT_NEAR(c->transform().eulerAngles().z, 90, 1e-3);
}

TEST_F(Fixture, FindByTagAndNameSkipInactiveObjects) {
    load(R"({"objects":[{"name":"M","tag":"Music","active":false},{"name":"M2","tag":"Music"},
                        {"name":"Root","children":[{"name":"Leaf"}]}]})");
    // M has the same tag and stands first in the scene, but it is inactive, so the search must go
    // on to M2.
    EXPECT_EQ(findWithTag("Music"), eng.scene().find("M2"));
    EXPECT_EQ(eng.scene().findAllWithTag("Music").size(), 1u);
    EXPECT_EQ(findObject("M"), nullptr);
    EXPECT_NE(eng.scene().findIncludingInactive("M"), nullptr);
    // A path from the root and a bare name lead to the same object.
    EXPECT_EQ(findObject("Root/Leaf"), findObject("Leaf"));
}
