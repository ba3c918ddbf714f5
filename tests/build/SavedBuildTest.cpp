// The saved build: what a restart writes, what the level restores, and damaged saves.
#include <gtest/gtest.h>

#include "BuildWorld.h"
#include "platform/prefs/Prefs.h"

using namespace gr;
using gr::test::BuildWorld;

namespace {
// A failed ASSERT_NE leaves only this helper, so the calling test goes on with its next line.
// Placed and restored objects alike must stand at z 7.
void expectAt(SceneObject* o, float x, float y) {
    ASSERT_NE(o, nullptr);
    const Vec3 p = o->transform().position();
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, 7.0f);
}
}  // namespace

// Each tap lands in a one-unit cell and the object takes the cell's centre: 2.7 gives 2 + 0.5 =
// 2.5, and -0.2 rounds down to -1, giving -0.5.
TEST(SavedBuild, ASlopeAndAPairSurviveARestart) {
    BuildWorld w;
    w.place("SlopBut", 2.7f, -0.2f);
    w.place("PortalBut", -1.2f, 0.3f);
    // The place call sets only the first half of the pair; this second tap sets the other half, in
    // the cell centred on (3.5, 1.5).
    w.tapWorld(3.7f, 1.2f);
    w.restart();

    Prefs& p = w.eng.prefs();
    // The number in a key is the entry's place in the build order, from 0. A pair is one entry
    // with two positions, so its keys end in x1, y1, x2 and y2.
    EXPECT_FLOAT_EQ(p.getFloat("Position0x"), 2.5f);
    EXPECT_FLOAT_EQ(p.getFloat("Position0y"), -0.5f);
    EXPECT_EQ(p.getString("Type0"), "Slope");
    EXPECT_FLOAT_EQ(p.getFloat("Position1x1"), -1.5f);
    EXPECT_FLOAT_EQ(p.getFloat("Position1y1"), 0.5f);
    EXPECT_FLOAT_EQ(p.getFloat("Position1x2"), 3.5f);
    EXPECT_FLOAT_EQ(p.getFloat("Position1y2"), 1.5f);
    EXPECT_EQ(p.getString("Type1"), "Portal");
    // These keys hold the stock still left, not the number placed: one of two slopes remains, and
    // the pair used up the single portal although it put down two halves.
    EXPECT_EQ(p.getInt("SlopesAm"), 1);
    EXPECT_EQ(p.getInt("JumpersAm"), 1);
    EXPECT_EQ(p.getInt("PortalsAm"), 0);
    EXPECT_EQ(p.getInt("BoostersAm"), 1);
    EXPECT_EQ(p.getInt("GravsAm"), 1);
    EXPECT_EQ(p.getInt("ObjectsAmount"), 2);
    EXPECT_FALSE(p.hasKey("Position0x1")) << "a single object writes no pair keys";

    // The reloaded level: same objects, same cells, same order, same counts; full start stock.
    BuildStageScript& bs = w.bs();
    // Parent and script are fetched after the restart, because the reload builds the level's
    // objects anew.
    SceneObject& parent = w.buildParent();
    ASSERT_EQ(parent.childCount(), 2);
    EXPECT_EQ(parent.child(0)->tag, "Slope");
    expectAt(parent.child(0), 2.5f, -0.5f);
    SceneObject* pair = parent.child(1);
    EXPECT_EQ(pair, bs.portalsParentObject.get());
    ASSERT_EQ(pair->childCount(), 2);
    EXPECT_EQ(pair->child(0)->tag, "Portal1");
    EXPECT_EQ(pair->child(1)->tag, "Portal2");
    expectAt(pair->child(0), -1.5f, 0.5f);
    expectAt(pair->child(1), 3.5f, 1.5f);
    EXPECT_EQ(bs.slopesAmount, 1);
    EXPECT_EQ(bs.portalsAmount, 0);
    EXPECT_EQ(w.counter("SlopesCount"), "1");
    EXPECT_EQ(w.counter("PortalsCount"), "0");
    // The start amounts come from the level, not from what the restore leaves: two slopes at the
    // start while one remains. For the same reason portalsZeroOnStart stays false although the
    // portal count is now 0.
    EXPECT_EQ(bs.startSlopes, 2);
    EXPECT_EQ(bs.startPortals, 1);
    EXPECT_FALSE(bs.portalsZeroOnStart);
    // One cell for the slope and one for each half of the pair.
    EXPECT_EQ(bs.occupiedCells.size(), 3u);
    EXPECT_EQ(bs.occupiedCount, 3);

    // Restored cells are occupied like placed ones.
    w.place("JumperBut", 2.1f, -0.9f);
    // The tap at (2.1, -0.9) falls in the restored slope's cell, centred on (2.5, -0.5), so the
    // jumper is refused and its stock stays at 1.
    EXPECT_EQ(bs.jumpersAmount, 1);
    EXPECT_EQ(bs.occupiedCount, 3);

    // A second restart writes the same build again.
    w.restart();
    // Still two: the refused jumper left no entry, and restored objects are saved once, not added
    // to the earlier entries.
    EXPECT_EQ(w.eng.prefs().getInt("ObjectsAmount"), 2);
    EXPECT_EQ(w.buildParent().childCount(), 2);
}

// The save announces three entries but only entry 0 has a type, so a single slope is restored
// before the erase.
TEST(SavedBuild, ARestartWithNothingPlacedOpensEmpty) {
    BuildWorld w(gr::test::buildFixtureDoc(), {{"ObjectsAmount", 3}, {"Type0", "Slope"}});
    ASSERT_EQ(w.buildParent().childCount(), 1);
    w.tapUi("InvButton");
    w.tapUi("EraserBut");
    w.restart();
    EXPECT_EQ(w.eng.prefs().getInt("ObjectsAmount"), 0);
    EXPECT_EQ(w.buildParent().childCount(), 0);
    // The erase gave the restored slope back, so the stock is 1 + 1 = 2 and the reload takes
    // nothing from it.
    EXPECT_EQ(w.bs().slopesAmount, 2);
    EXPECT_EQ(w.counter("SlopesCount"), "2");
}

// The saved type is not always the object's tag: "Grav" in the store comes back as an object
// tagged "GravityPlatform".
TEST(SavedBuild, GravityPlatformsAndBoostersKeepTheirTypeAndScale) {
    BuildWorld w;
    w.place("GravBut", -2.2f, 1.2f);
    w.place("BoosterBut", 4.2f, -3.2f);
    w.restart();
    EXPECT_EQ(w.eng.prefs().getString("Type0"), "Grav");
    EXPECT_EQ(w.eng.prefs().getString("Type1"), "Booster");
    ASSERT_EQ(w.buildParent().childCount(), 2);
    SceneObject* grav = w.buildParent().child(0);
    SceneObject* booster = w.buildParent().child(1);
    EXPECT_EQ(grav->tag, "GravityPlatform");
    EXPECT_FLOAT_EQ(grav->transform().localScale().x, 1.0f);
    EXPECT_EQ(booster->tag, "Booster");
    EXPECT_FLOAT_EQ(booster->transform().localScale().x, 0.8f);
    EXPECT_FLOAT_EQ(booster->transform().localScale().y, 0.8f);
    EXPECT_FLOAT_EQ(booster->transform().localScale().z, 1.0f);
    expectAt(booster, 4.5f, -3.5f);
}

TEST(SavedBuild, KeysOfAnEarlierLargerSaveAreLeftAndNotRead) {
    nlohmann::json prefs = {{"ObjectsAmount", 2}};
    // An earlier save of five entries; the last save had two.
    const char* types[] = {"Slope", "Jumper", "Booster", "Grav", "Slope"};
    for (int k = 0; k < 5; ++k) {
        prefs["Type" + std::to_string(k)] = types[k];
        // Puts the five entries at x = -4.5, -2.5, -0.5, 1.5 and 3.5, each in a cell of its own,
        // so only the count of two can keep the last three out.
        prefs["Position" + std::to_string(k) + "x"] = -4.5 + 2 * k;
        prefs["Position" + std::to_string(k) + "y"] = 0.5;
    }
    BuildWorld w(gr::test::buildFixtureDoc(), prefs);
    ASSERT_EQ(w.buildParent().childCount(), 2);
    EXPECT_EQ(w.buildParent().child(0)->tag, "Slope");
    EXPECT_EQ(w.buildParent().child(1)->tag, "Jumper");
    w.restart();
    EXPECT_EQ(w.eng.prefs().getString("Type4"), "Slope") << "an old key stays in the store";
    EXPECT_EQ(w.buildParent().childCount(), 2);
}

TEST(SavedBuild, UnknownTypesAndMissingPositionsAreHandledEntryByEntry) {
    BuildWorld w(gr::test::buildFixtureDoc(),
                 {{"ObjectsAmount", 3}, {"Type0", "Ramp"}, {"Type1", "Jumper"}, {"Position1x", "far"},
                  {"Type2", "Slope"}, {"Position2x", 1.5}, {"Position2y", 2.5}});
    // The unknown type of entry 0 is skipped without ending the restore, so child 0 is entry 1 and
    // child 1 is entry 2.
    ASSERT_EQ(w.buildParent().childCount(), 2);
    // A position of the wrong type reads as 0.0, as an absent one does.
    expectAt(w.buildParent().child(0), 0.0f, 0.0f);
    expectAt(w.buildParent().child(1), 1.5f, 2.5f);
    // Only restored entries use stock: the jumper takes 1 to 0 and the slope 2 to 1, while the
    // unknown type costs nothing.
    EXPECT_EQ(w.bs().jumpersAmount, 0);
    EXPECT_EQ(w.bs().slopesAmount, 1);
    EXPECT_EQ(w.counter("JumpersCount"), "0");
}

TEST(SavedBuild, ADamagedSaveRestoresOnlyWhatTheStockAllows) {
    // Far more entries than the whole stock, and more of one kind than the level offers: the restore
    // stops at the stock instead of walking two billion keys, and never drives a count below 0.
    nlohmann::json prefs = {{"ObjectsAmount", 2000000000}};
    for (int k = 0; k < 4; ++k) {
        prefs["Type" + std::to_string(k)] = "Slope";
        prefs["Position" + std::to_string(k) + "x"] = 0.5 + k;
        prefs["Position" + std::to_string(k) + "y"] = 0.5;
    }
    prefs["Type4"] = "Portal";
    prefs["Type5"] = "Portal";
    prefs["Position5x1"] = -2.5;
    BuildWorld w(gr::test::buildFixtureDoc(), prefs);
    BuildStageScript& bs = w.bs();
    // Four slopes are saved against a stock of two, and two portals against one. The surplus
    // entries must be dropped, or the counts would end at -2 and -1.
    EXPECT_EQ(bs.slopesAmount, 0);
    EXPECT_EQ(bs.portalsAmount, 0);
    EXPECT_EQ(w.counter("SlopesCount"), "0");
    ASSERT_EQ(w.buildParent().childCount(), 3) << "two slopes and one pair";
    EXPECT_EQ(w.buildParent().child(2)->childCount(), 2);
    // One for each of the two slopes and one for each half of the pair.
    EXPECT_EQ(bs.occupiedCount, 4);

    // The erase still returns exactly the level's stock.
    w.tapUi("InvButton");
    w.tapUi("EraserBut");
    EXPECT_EQ(w.buildParent().childCount(), 0);
    // Dropped entries give nothing back: two slopes restored, two returned, not the four in the
    // save.
    EXPECT_EQ(bs.slopesAmount, 2);
    EXPECT_EQ(bs.portalsAmount, 1);
}

TEST(SavedBuild, NegativeObjectsAmountRestoresNothingButWritesTheCounters) {
    // Entry 0 is complete enough to be restored, so an empty parent shows that the negative count
    // itself stops the restore.
    BuildWorld w(gr::test::buildFixtureDoc(), {{"ObjectsAmount", -4}, {"Type0", "Slope"}});
    EXPECT_EQ(w.buildParent().childCount(), 0);
    EXPECT_EQ(w.counter("SlopesCount"), "2");
}
