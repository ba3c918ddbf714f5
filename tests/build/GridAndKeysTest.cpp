// The build grid rule and the preference keys the build stage and the rest of the game share.
#include <gtest/gtest.h>

#include "build/BuildGrid.h"
#include "progress/PrefKeys.h"

using namespace gr;

// The fraction is dropped towards zero, then half a cell is added away from zero: -2.7 becomes -2,
// then -2.5. Whole numbers move outwards too, so -3 gives -3.5, where rounding down would give
// -2.5. Both zeros count as positive and give 0.5.
TEST(BuildGrid, CoordinatesMapToTheCentreOfTheirCell) {
    struct Case { float in, out; };
    const Case cases[] = {
        {2.7f, 2.5f},   {0.2f, 0.5f},   {-0.2f, -0.5f}, {-2.7f, -2.5f},
        {3.0f, 3.5f},   {-3.0f, -3.5f}, {0.0f, 0.5f},   {-0.0f, 0.5f},
        {2.5f, 2.5f},   {-2.5f, -2.5f}, {0.99f, 0.5f},  {-0.99f, -0.5f},
        {-7.2f, -7.5f}, {3.4f, 3.5f},   {-5.9f, -5.5f}, {1.0f, 1.5f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(buildgrid::cellCentre(c.in), c.out) << "coordinate " << c.in;
}

TEST(BuildGrid, SameCellAllowsOnlyTheEngineTolerance) {
    EXPECT_TRUE(buildgrid::sameCell({2.5f, -0.5f, 7}, {2.5f, -0.5f, 7}));
    // The limit lies between these two offsets: 4e-6 still matches and 2e-5 does not.
    EXPECT_TRUE(buildgrid::sameCell({2.5f, -0.5f, 7}, {2.5f + 4e-6f, -0.5f, 7}));
    EXPECT_FALSE(buildgrid::sameCell({2.5f, -0.5f, 7}, {2.5f + 2e-5f, -0.5f, 7}));
    EXPECT_FALSE(buildgrid::sameCell({2.5f, -0.5f, 7}, {3.5f, -0.5f, 7}));
    // Depth counts as well: equal x and y with z 7 against 0 is a different cell.
    EXPECT_FALSE(buildgrid::sameCell({2.5f, -0.5f, 7}, {2.5f, -0.5f, 0}));
}

// The names are spelled out because values already stored are found by them; a renamed key would
// lose what players saved. STREQ compares the characters, not the pointers.
TEST(PrefKeys, FixedKeysAreTheStoredNames) {
    EXPECT_STREQ(prefkeys::kCoins, "Coins");
    EXPECT_STREQ(prefkeys::kSkin, "Skin");
    EXPECT_STREQ(prefkeys::kSoundsVolumeSave, "SoundsVolumeSave");
    EXPECT_STREQ(prefkeys::kMusicVolumeSave, "MusicVolumeSave");
    EXPECT_STREQ(prefkeys::kFirstEnter, "FirstEnter");
    EXPECT_STREQ(prefkeys::kScheme, "Scheme");
    EXPECT_STREQ(prefkeys::kObjectsAmount, "ObjectsAmount");
    EXPECT_STREQ(prefkeys::kSlopesAm, "SlopesAm");
    EXPECT_STREQ(prefkeys::kJumpersAm, "JumpersAm");
    EXPECT_STREQ(prefkeys::kPortalsAm, "PortalsAm");
    EXPECT_STREQ(prefkeys::kBoostersAm, "BoostersAm");
    EXPECT_STREQ(prefkeys::kGravsAm, "GravsAm");
}

// Nothing separates the parts, and a number must give the same key as its text: 12 and "12" both
// make Desert12.
TEST(PrefKeys, BuiltKeysArePlainConcatenations) {
    EXPECT_EQ(prefkeys::levelRecord("Desert", 12), "Desert12");
    EXPECT_EQ(prefkeys::levelRecord("Desert", "12"), "Desert12");
    EXPECT_EQ(prefkeys::levelCheck("City", 1), "City1Check");
    EXPECT_EQ(prefkeys::levelCheck("City", "1"), "City1Check");
    EXPECT_EQ(prefkeys::locationBuy("BaW"), "BaWBuy");
    EXPECT_EQ(prefkeys::skinBuy(0), "0Buy");
    EXPECT_EQ(prefkeys::skinBuy(5), "5Buy");
    EXPECT_EQ(prefkeys::tutorial("Desert1"), "Desert1Tutorial");
    EXPECT_EQ(prefkeys::buildType(0), "Type0");
    EXPECT_EQ(prefkeys::buildPosX(0), "Position0x");
    // The index stands before the axis letter, with no padding. For a pair the portal's number
    // follows the axis, so Position3x2 is the x of the second portal of object 3.
    EXPECT_EQ(prefkeys::buildPosY(10), "Position10y");
    EXPECT_EQ(prefkeys::buildPosX1(3), "Position3x1");
    EXPECT_EQ(prefkeys::buildPosY1(3), "Position3y1");
    EXPECT_EQ(prefkeys::buildPosX2(3), "Position3x2");
    EXPECT_EQ(prefkeys::buildPosY2(3), "Position3y2");
}
