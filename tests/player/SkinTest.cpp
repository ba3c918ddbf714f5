// Which character a level keeps, and the handling each character gets.
#include "support/LevelFixture.h"
#include "player/ChooseSkinInLevel.h"

namespace gr::test {
namespace {

// The position in this list is the stored skin number, so the order matters, and the range check
// and the loop below rely on there being six entries.
const std::vector<std::string> kSkinNames = {"PlayerSprite1", "PlayerBigJoe", "PlayerViking",
                                             "PlayerGhost",   "PlayerHuman",  "PlayerDoctor"};

class SkinChoice : public LevelFixture, public ::testing::WithParamInterface<int> {};

// A stored value that is no skin index plays skin 0, as everywhere else in the game.
TEST_P(SkinChoice, KeepsOnlyTheStoredSkinOrSkin0ForADamagedStore) {
    const int stored = GetParam();
    store().setInt("Skin", stored);
    json objects = json::array();
    json holder = obj("Characters", json::array({{{"type", "ChooseSkinInLevel"}, {"skins", kSkinNames}}}));
    holder["children"] = json::array();
    // Bare tagged objects are enough here, since the test only asks which of them survive the
    // first frame.
    for (auto& n : kSkinNames) holder["children"].push_back(obj(n, json::array(), {{"tag", "Player"}}));
    objects.push_back(holder);
    load({{"objects", objects}});
    frames(1);

    const bool inRange = stored >= 0 && stored <= 5;
    const int plays = inRange ? stored : 0;
    EXPECT_EQ(find("Characters")->getComponent<ChooseSkinInLevel>()->currentSkin, plays);
    for (int i = 0; i < 6; ++i) {
        const bool kept = find(kSkinNames[static_cast<size_t>(i)]) != nullptr;
        EXPECT_EQ(kept, i == plays) << "skin " << i << " with stored " << stored;
    }
}

// 0 and 5 are the ends of the valid range, -1 and 6 lie just outside it, and 42 is far off; the
// last three must all play skin 0.
INSTANTIATE_TEST_SUITE_P(StoredSkins, SkinChoice, ::testing::Values(0, 3, 5, -1, 6, 42));

struct Tuning {
    std::string name;
    float boost;
    float jumpForce;
};

class SkinTuning : public LevelFixture, public ::testing::WithParamInterface<Tuning> {};

TEST_P(SkinTuning, BeforeTheFirstFrameByObjectName) {
    const Tuning& t = GetParam();
    // Set before the level is built and loaded, so that the fixture's lookups find this character.
    playerName = t.name;
    json c = character(t.name);
    // The level's own values, which only an unknown character keeps.
    c["components"][4]["boost"] = 1.7;
    // Neither 1.7 nor 7 appears among the tuned values, so a match with the table shows that the
    // tuning replaced them.
    c["components"][5]["JumpForce"] = 7;
    c["scale"] = {2, 2};
    load(levelScene(c));
    frames(1);

    EXPECT_FLOAT_EQ(ctl().boost, t.boost);
    EXPECT_FLOAT_EQ(pc().jumpForce, t.jumpForce);
    // Only the ghost's scale is tuned; the others keep the level's 2 by 2, with z at 1. A capture
    // taken before the tuning would leave the ghost with {2, 2, 1}.
    const Vec3 expected = t.name == "PlayerGhost" ? Vec3{0.91f, 0.91f, 0.0f} : Vec3{2, 2, 1};
    EXPECT_EQ(ctl().localScale, expected) << "captured after the tuning";
    EXPECT_EQ(player()->transform().localScale(), expected);
}

// The last two rows are names the tuning does not know. "playerghost" shows that the match is
// case-sensitive: it keeps 1.7 and 7 instead of the ghost's 1.2 and 13.
INSTANTIATE_TEST_SUITE_P(
    Characters, SkinTuning,
    ::testing::Values(Tuning{"PlayerSprite1", 1.0f, 11.0f}, Tuning{"PlayerBigJoe", 1.1f, 11.5f},
                      Tuning{"PlayerViking", 1.1f, 12.0f}, Tuning{"PlayerGhost", 1.2f, 13.0f},
                      Tuning{"PlayerHuman", 1.4f, 14.0f}, Tuning{"PlayerDoctor", 1.5f, 16.0f},
                      Tuning{"PlayerCustom", 1.7f, 7.0f}, Tuning{"playerghost", 1.7f, 7.0f}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gr::test
