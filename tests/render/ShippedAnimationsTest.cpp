// The game's own animation descriptions load, and every state's frames exist in its sheet.
#include <gtest/gtest.h>

#include "platform/render/AnimationLibrary.h"
#include "platform/render/SpriteSheet.h"

using namespace gr;

// Loads the sprite sheets and animation descriptions from the data directory, then checks the two
// against each other by name. The first loop resolves the clip and frames of each listed
// controller's states in the sheets it can play on. The second confirms that the parameters in the
// table exist with the right type. ASSERT failures end the whole test, while EXPECT failures are
// gathered so one run can report several missing frames.
TEST(ShippedAnimations, LoadAndMatchTheirSheets) {
    const std::string data = GRIDRUN_DATA_DIR;
    SpriteLibrary sprites;
    AnimationLibrary anims;
    std::string err;
    ASSERT_TRUE(sprites.loadFolder(data + "/sprites", err)) << err;
    ASSERT_TRUE(anims.loadFolder(data + "/animations", err)) << err;
    ASSERT_GT(anims.size(), 0u);
    // Descriptions without a sheet of their own play on the sheet of the sprite they drive.
    const std::vector<std::string> characters{"player_runner", "player_robot", "player_cat",
                                              "player_ninja", "player_astronaut", "player_frog"};
    for (const char* name : {"player", "coin", "portal1", "portal2", "jumper", "gravity_platform", "booster",
                                    "cannon", "laser_gun", "light_wall", "saw", "explosion_small", "player_dash",
                                    "finish_flag", "ui_indicator", "transition"}) {
        // Adds the controller's name to failures in this pass, since the messages below give only
        // the sheet.
        SCOPED_TRACE(name);
        const AnimationController* c = anims.find(name);
        ASSERT_NE(c, nullptr);
        // With no sheet named, the states must resolve in all six character sheets, so a frame
        // missing from just one of them fails.
        std::vector<std::string> sheets = c->sheet.empty() ? characters : std::vector<std::string>{c->sheet};
        for (const AnimState& s : c->states) {
            // A keep state is passed over, so its clip and frames are not looked up.
            if (s.keep) continue;
            for (const std::string& sheetName : sheets) {
                const SpriteSheet* sheet = sprites.find(sheetName);
                ASSERT_NE(sheet, nullptr) << sheetName;
                // Clip and frames are checked independently; a state with neither passes
                // unchecked.
                if (!s.clip.empty()) {
                    EXPECT_FALSE(sheet->clip(s.clip).empty()) << sheetName << ": clip " << s.clip;
                }
                for (const auto& f : s.frames) EXPECT_NE(sheet->frame(f), nullptr) << sheetName << ": frame " << f;
            }
        }
    }
    // The parameters the game's behaviours set.
    struct Want {
        // A controller may fill several rows, as player does with five.
        const char* anim;
        const char* param;
        AnimParamType type;
    } wants[] = {
        {"player", "WalkFloat", AnimParamType::Float},         {"player", "JumpTrigger", AnimParamType::Trigger},
        {"player", "CoinCollectTrigger", AnimParamType::Trigger}, {"player", "DeathTrigger", AnimParamType::Trigger},
        {"player", "DeathBool", AnimParamType::Bool},          {"coin", "CoinCollectAnimBool", AnimParamType::Bool},
        {"booster", "BoosterAnimTrigger", AnimParamType::Trigger}, {"gravity_platform", "GravAnimBool", AnimParamType::Bool},
        {"jumper", "JumperAnimBool", AnimParamType::Bool},     {"portal1", "Portal1AnimBool", AnimParamType::Bool},
        {"portal2", "Portal2AnimBool", AnimParamType::Bool},   {"cannon", "CannonAnimBool", AnimParamType::Bool},
        {"laser_gun", "StaticLaserAnimBool", AnimParamType::Bool}, {"light_wall", "WallBreakAnimBool", AnimParamType::Bool},
        {"saw", "direction", AnimParamType::Float},            {"transition", "Start", AnimParamType::Trigger},
    };
    for (const auto& w : wants) {
        const AnimationController* c = anims.find(w.anim);
        ASSERT_NE(c, nullptr) << w.anim;
        int i = c->findParam(w.param);
        // Must stay an ASSERT: a negative index means not found, and leaving here keeps it from
        // indexing params below.
        ASSERT_GE(i, 0) << w.anim << ": " << w.param;
        EXPECT_EQ(c->params[i].type, w.type) << w.anim << ": " << w.param;
    }
}
