// The level-complete panel of the shared interface after a finish that banks no new coins: the
// record text keeps what the interface gave it, which must not claim a record of 0 when the
// level's record is already 3.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/replay/Replay.h"
#include "platform/ui/Text.h"

using namespace gr;
using nlohmann::json;

TEST(LevelCompletePanel, AFinishBelowTheRecordDoesNotShowARecordOfZero) {
    // The level's own solution (all three coins), played with the record already at 3.
    std::ifstream in(std::string(GRIDRUN_DATA_DIR) + "/solutions/Desert2.json");
    const json solution = json::parse(in, nullptr, false);
    ASSERT_TRUE(solution.is_object());
    json doc = {{"scene", "Desert2"}, {"prefs", {{"Desert2", 3}, {"Desert2Check", 1}, {"Coins", 5}}}, {"steps", json::array()}};
    double finishAt = 0;
    for (const json& s : solution["steps"]) {
        if (s.contains("expect") && s["expect"].contains("events")) {
            finishAt = s["at"].get<double>();
            break;
        }
        if (!s.contains("expect")) doc["steps"].push_back(s);
    }
    ASSERT_GT(finishAt, 0) << "the solution expects its finish";
    // Past the finish and the time a count-up would take.
    doc["steps"].push_back({{"at", finishAt + 2}, {"expect", {{"events", {"finish"}}, {"prefs", {{"Coins", 5}}}}}});

    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    Replay replay;
    ASSERT_TRUE(parseReplay(doc, replay, err)) << err;
    const ReplayOutcome out = runReplay(eng, replay);
    ASSERT_TRUE(out.ok) << out.message;

    SceneObject* panel = eng.scene().findIncludingInactive("LevelComplete");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    SceneObject* record = eng.scene().findIncludingInactive("RecordText");
    ASSERT_NE(record, nullptr);
    const std::string shown = record->getComponent<Text>()->text();
    EXPECT_TRUE(shown.empty() || shown == "3/3") << "the panel reads \"" << shown << "\" for a record of 3";
}
