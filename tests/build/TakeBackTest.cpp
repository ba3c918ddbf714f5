// Taking back one object: undo removes the last placed, a long press the one under the finger. The
// build, the occupied-cell list and the counts must end as if the object had never been placed, so
// that the erase, later placements and the saved build see nothing of it.
#include <gtest/gtest.h>

#include "BuildWorld.h"
#include "build/BuildGrid.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"

using namespace gr;
using gr::test::BuildWorld;

namespace {
/// The list, its counter and the build parent agree, and every count is as given.
void expectBuild(BuildWorld& w, size_t cells, int children, int slopes, int jumpers, int portals) {
    BuildStageScript& bs = w.bs();
    EXPECT_EQ(bs.occupiedCells.size(), cells);
    EXPECT_EQ(bs.occupiedCount, static_cast<int>(cells));
    EXPECT_EQ(w.buildParent().childCount(), children);
    EXPECT_EQ(bs.slopesAmount, slopes);
    EXPECT_EQ(bs.jumpersAmount, jumpers);
    EXPECT_EQ(bs.portalsAmount, portals);
    EXPECT_EQ(w.counter("SlopesCount"), std::to_string(slopes));
    EXPECT_EQ(w.counter("JumpersCount"), std::to_string(jumpers));
    EXPECT_EQ(w.counter("PortalsCount"), std::to_string(portals));
}
}  // namespace

TEST(Undo, TakesBackThePairAsOneThenTheSlopeThenNothing) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    w.place("SlopBut", 2.7f, -0.2f);
    w.placePair(-1.2f, 0.3f, 3.7f, 1.2f);
    expectBuild(w, 3, 2, 1, 1, 0);

    w.tapUi("InvButton");
    bs.undoLast();
    expectBuild(w, 1, 1, 1, 1, 1);
    EXPECT_FALSE(bs.portalsParentObject);
    // The erase now sees no pair: one child to walk, the slope, and the full stock back.
    bs.eraseBuild();
    w.frames(1);  // the erase destroys at the end of the frame
    expectBuild(w, 0, 0, 2, 1, 1);
    EXPECT_EQ(w.eng.scene().findWithTag("Portal1"), nullptr);
    EXPECT_EQ(w.eng.scene().findWithTag("Slope"), nullptr);

    bs.undoLast();  // nothing left: changes nothing
    expectBuild(w, 0, 0, 2, 1, 1);
}

TEST(Undo, AfterTheSlopeTheErasesRulesStillHoldForThePair) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    w.placePair(-1.2f, 0.3f, 3.7f, 1.2f);
    w.place("SlopBut", 2.7f, -0.2f);
    w.tapUi("InvButton");
    bs.undoLast();
    expectBuild(w, 2, 1, 2, 1, 0);
    bs.eraseBuild();  // the pair is still placed: two entries, one child
    w.frames(1);
    expectBuild(w, 0, 0, 2, 1, 1);
    // The cell the slope stood on is free again.
    w.place("SlopBut", 2.7f, -0.2f);
    expectBuild(w, 1, 1, 1, 1, 1);
}

TEST(Undo, WaitsWhileTheSecondPortalIsPending) {
    BuildWorld w;
    w.place("PortalBut", -1.2f, 0.3f);
    ASSERT_TRUE(w.bs().placingSecondPortal);
    w.bs().undoLast();
    EXPECT_EQ(w.bs().occupiedCells.size(), 1u);
    EXPECT_TRUE(w.bs().portalsParentObject);
    w.tapWorld(3.7f, 1.2f);
    expectBuild(w, 2, 1, 2, 1, 0);
}

TEST(Undo, AnExhaustedKindIsUsableAgain) {
    BuildWorld w;
    w.place("JumperBut", 4.2f, -0.2f);
    w.tapUi("InvButton");
    ASSERT_NE(w.obj("JumperBut").getComponent<Image>()->color(), Color::white());
    w.bs().undoLast();
    w.frames(1);
    EXPECT_EQ(w.obj("JumperBut").getComponent<Image>()->color(), Color::white());
    w.tapUi("JumperBut");
    EXPECT_TRUE(w.bs().jumperChosen);
}

TEST(Undo, RestoredObjectsComeBackToTheStockAndLeaveTheSave) {
    BuildWorld w(gr::test::buildFixtureDoc(),
                 {{"ObjectsAmount", 2}, {"Type0", "Portal"}, {"Position0x1", -1.5}, {"Position0y1", 0.5},
                  {"Position0x2", 3.5}, {"Position0y2", 1.5}, {"Type1", "Jumper"}, {"Position1x", 5.5},
                  {"Position1y", -0.5}});
    BuildStageScript& bs = w.bs();
    expectBuild(w, 3, 2, 2, 0, 0);
    w.tapUi("InvButton");
    bs.undoLast();
    expectBuild(w, 2, 1, 2, 1, 0);

    w.restart();
    expectBuild(w, 2, 1, 2, 1, 0);
    EXPECT_EQ(w.eng.prefs().getString("Type0"), "Portal");
    EXPECT_EQ(w.eng.prefs().getInt("ObjectsAmount"), 1);
    EXPECT_NE(w.eng.scene().findWithTag("Portal2"), nullptr);
    EXPECT_EQ(w.eng.scene().findWithTag("Jumper"), nullptr);
}

TEST(LongPress, RemovesJustTheObjectUnderTheFinger) {
    BuildWorld w;
    w.place("SlopBut", 2.7f, -0.2f);
    w.place("JumperBut", 4.2f, -0.2f);
    w.holdWorld(2.2f, -0.9f, 0.6);  // the slope's cell, off its centre
    expectBuild(w, 1, 1, 2, 0, 1);
    EXPECT_EQ(w.buildParent().child(0)->tag, "Jumper");
    EXPECT_EQ(w.bs().lastFeedback.outcome, BuildStageScript::CellFeedback::Outcome::Removed);
}

TEST(LongPress, NeedsItsWholeLengthOnAPlacedObjectOutsideThePlacingMode) {
    struct Case {
        const char* what;
        double seconds;
        float x, y;
        bool kindChosen;
    };
    const Case cases[] = {
        {"a short press", 0.3, 2.7f, -0.2f, false},
        {"a press on a free cell", 0.6, 6.2f, -0.2f, false},
        {"a press with a kind chosen starts the placing mode", 0.6, 2.7f, -0.2f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildWorld w;
        w.place("SlopBut", 2.7f, -0.2f);
        if (c.kindChosen) {
            w.tapUi("InvButton");
            w.tapUi("SlopBut");
        }
        w.holdWorld(c.x, c.y, c.seconds);
        EXPECT_EQ(w.buildParent().childCount(), 1);
        EXPECT_EQ(w.bs().occupiedCells.size(), 1u);
        EXPECT_EQ(w.bs().slopesAmount, 1);
    }
}

TEST(LongPress, OnEitherPortalRemovesThePairAndFreesBothCells) {
    BuildWorld w;
    w.placePair(-1.2f, 0.3f, 3.7f, 1.2f);
    w.holdWorld(3.6f, 1.4f, 0.55);
    expectBuild(w, 0, 0, 2, 1, 1);
    EXPECT_FALSE(w.bs().portalsParentObject);
    w.place("SlopBut", -1.2f, 0.3f);
    w.place("SlopBut", 3.7f, 1.2f);
    expectBuild(w, 2, 2, 0, 1, 1);
}

TEST(CellFeedback, TellsWhereAPressWouldBeRefused) {
    BuildWorld w;
    w.place("SlopBut", 2.7f, -0.2f);
    w.tapUi("InvButton");
    w.tapUi("PortalBut");
    w.tapWorld(0.5f, 0.5f);  // the placing mode: no-build areas and the map take presses now
    ASSERT_EQ(w.bs().tapCounter, 1);
    BuildStageScript& bs = w.bs();
    EXPECT_TRUE(bs.wouldRefuse({2.2f, -0.9f, 0})) << "the slope's cell";
    EXPECT_TRUE(bs.wouldRefuse({8.4f, 3.6f, 0})) << "a no-build cell";
    EXPECT_TRUE(bs.wouldRefuse({-7.2f, 3.4f, 0})) << "the corner no first portal may use";
    EXPECT_FALSE(bs.wouldRefuse({-5.9f, 3.4f, 0}));
    EXPECT_FALSE(bs.wouldRefuse({6.2f, -0.2f, 0}));

    w.tapWorld(2.7f, -0.2f);
    EXPECT_EQ(bs.lastFeedback.outcome, BuildStageScript::CellFeedback::Outcome::Refused);
    EXPECT_TRUE(buildgrid::sameCell(bs.lastFeedback.cell, {2.5f, -0.5f, 7}));
}
