// The back key on the shipped menu screens goes where their back or home button goes.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneManager.h"

namespace gr::test {
namespace {

// One engine serves all cases, and each case loads its own starting screen, so it does not depend
// on where the previous one ended.
TEST(MenuBackKey, EachMenuGoesBackWhereItsButtonLeads) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    eng.scenes().setBuildOrder({"MainMenu", "Menu", "LevelsDesert", "LevelsCity", "Shop", "SettingsOk"});
    // Each pair is the screen to open and the screen the back key must lead to.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Menu", "MainMenu"}, {"LevelsDesert", "Menu"}, {"LevelsCity", "Menu"},
        {"Shop", "MainMenu"}, {"SettingsOk", "MainMenu"}};
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(from);
        std::string err;
        ASSERT_TRUE(eng.scenes().loadNow(from, err)) << err;
        // One second of frames without input, so a screen that moves on by itself is caught before
        // the key is pressed.
        for (int i = 0; i < 60; ++i) eng.frame(1.0 / 60);
        EXPECT_EQ(eng.scene().name(), from) << "nothing leaves the screen by itself";
        eng.input().pressBack();
        eng.frame(1.0 / 60);
        // Leaves another 1.5 s after the frame that follows the press.
        for (int i = 0; i < 90; ++i) eng.frame(1.0 / 60);  // the screen's closing transition
        EXPECT_EQ(eng.scene().name(), to);
    }
}

}  // namespace
}  // namespace gr::test
