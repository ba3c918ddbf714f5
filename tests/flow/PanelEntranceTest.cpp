// A panel's entrance: out of sight and letting presses through while it waits, then fading in as
// its box rises into place; shown again, it plays again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "flow/PanelEntrance.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "support/Harness.h"

namespace gr::test {
namespace {

TEST(PanelEntrance, WaitsThenFadesAndSlidesIntoPlace) {
    Harness h;
    Engine& eng = h.eng;
    const nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "GameOver", "active": false, "components": [
           {"type": "CanvasGroup"},
           {"type": "PanelEntrance", "delay": 0.4, "duration": 0.3, "slider": "Box", "slideFrom": [0, -160]}],
         "children": [
           {"name": "Box", "position": [0, 20], "components": [{"type": "UiRect", "size": [400, 300]}]}]}]}]})");
    std::string err;
    ASSERT_TRUE(eng.scenes().loadFromJson("Panel", doc, err)) << err;
    h.frames(1);
    SceneObject* panel = eng.scene().findIncludingInactive("GameOver");
    SceneObject* box = eng.scene().findIncludingInactive("Box");
    CanvasGroup* group = panel->getComponent<CanvasGroup>();

    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing == 0 ? "first showing" : "shown again");
        panel->setActive(true);
        h.frames(20);  // a third of a second: still waiting
        EXPECT_FLOAT_EQ(group->alpha(), 0);
        EXPECT_FALSE(group->blocksRaycasts()) << "the player's presses reach what lies beneath";
        EXPECT_FALSE(group->interactable());
        EXPECT_FLOAT_EQ(box->transform().localPosition().y, 20 - 160);
        h.frames(14);  // 0.57 s: on its way
        EXPECT_GT(group->alpha(), 0);
        EXPECT_LT(group->alpha(), 1);
        EXPECT_TRUE(group->blocksRaycasts());
        EXPECT_GT(box->transform().localPosition().y, 20 - 160);
        EXPECT_LT(box->transform().localPosition().y, 20);
        h.frames(12);  // past 0.7 s: in place
        EXPECT_FLOAT_EQ(group->alpha(), 1);
        EXPECT_TRUE(group->interactable());
        EXPECT_FLOAT_EQ(box->transform().localPosition().y, 20);
        panel->setActive(false);
        h.frames(1);
    }
}

}  // namespace
}  // namespace gr::test
