// The erase button: the whole build goes, the stock comes back.
#include <gtest/gtest.h>

#include "BuildWorld.h"
#include "platform/data/GameApi.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

using namespace gr;
using gr::test::BuildWorld;

namespace {
// These numbers are the fixture's starting stock and must change with it. Fields and counter texts
// are checked separately, so a stock given back without updating its text fails too.
void expectFullStock(BuildWorld& w) {
    BuildStageScript& bs = w.bs();
    EXPECT_EQ(bs.slopesAmount, 2);
    EXPECT_EQ(bs.jumpersAmount, 1);
    EXPECT_EQ(bs.portalsAmount, 1);
    EXPECT_EQ(bs.boostersAmount, 1);
    EXPECT_EQ(bs.gravsAmount, 1);
    EXPECT_EQ(w.counter("SlopesCount"), "2");
    EXPECT_EQ(w.counter("JumpersCount"), "1");
    EXPECT_EQ(w.counter("PortalsCount"), "1");
    EXPECT_EQ(w.counter("BoostersCount"), "1");
    EXPECT_EQ(w.counter("GravsCount"), "1");
}
// The sprite wins when an object has both; the object must have at least one of the two.
Color colorOf(BuildWorld& w, const char* name) {
    SceneObject& o = w.obj(name);
    if (auto* s = o.getComponent<SpriteRenderer>()) return s->color();
    return o.getComponent<Image>()->color();
}
}  // namespace

TEST(Erase, ASlopeThenAPairIsTakenApartFromTheLastChild) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    w.place("SlopBut", 2.7f, -0.2f);
    w.placePair(-1.2f, 0.3f, 3.7f, 1.2f);
    // Three cells but two children: the slope takes one cell and the pair two, while both portals
    // hang under a single parent object.
    ASSERT_EQ(bs.occupiedCells.size(), 3u);
    ASSERT_EQ(bs.occupiedCount, 3);
    ASSERT_EQ(w.buildParent().childCount(), 2);
    EXPECT_EQ(w.buildParent().child(0)->tag, "Slope");
    EXPECT_EQ(w.buildParent().child(1), bs.portalsParentObject.get());

    w.tapUi("InvButton");
    // Called directly, so no frame passes: the counts, cells and colours below must be right at
    // once, while the children are checked only after the next frame.
    bs.eraseBuild();
    EXPECT_EQ(bs.occupiedCount, 0);
    EXPECT_TRUE(bs.occupiedCells.empty());
    expectFullStock(w);
    for (const char* b : {"SlopBut", "JumperBut", "PortalBut", "BoosterBut", "GravBut"})
        EXPECT_EQ(colorOf(w, b), Color::white()) << b;
    w.frames(1);
    EXPECT_EQ(w.buildParent().childCount(), 0);
    EXPECT_EQ(w.eng.scene().findWithTag("Portal1"), nullptr);

    // Nothing of the old build is compared with any more.
    w.place("SlopBut", 2.7f, -0.2f);
    // The slope went back to the erased one's cell, (2.5, -0.5). An entry left over from the old
    // build would have refused it and left the parent empty.
    EXPECT_EQ(w.buildParent().childCount(), 1);
    EXPECT_EQ(bs.occupiedCount, 1);
}

TEST(Erase, ABuildWithoutAPairAndThePairPlacedFirst) {
    {
        BuildWorld w;
        w.place("SlopBut", 2.7f, -0.2f);
        w.place("JumperBut", 4.2f, -0.2f);
        w.place("GravBut", 6.2f, -0.2f);
        ASSERT_EQ(w.buildParent().childCount(), 3);
        w.tapUi("InvButton");
        w.tapUi("EraserBut");
        // No extra frame is needed here, because tapUi has already run two.
        EXPECT_EQ(w.buildParent().childCount(), 0);
        expectFullStock(w);
    }
    {
        BuildWorld w;
        // The reverse of the earlier order: the pair is now the first child and a single object
        // the last, so erasing meets them the other way round.
        w.placePair(-1.2f, 0.3f, 3.7f, 1.2f);
        w.place("BoosterBut", 6.2f, -0.2f);
        ASSERT_EQ(w.buildParent().childCount(), 2);
        w.tapUi("InvButton");
        w.tapUi("EraserBut");
        EXPECT_EQ(w.buildParent().childCount(), 0);
        EXPECT_EQ(w.bs().occupiedCount, 0);
        expectFullStock(w);
    }
}

TEST(Erase, RestoredObjectsGoToo) {
    // A stored portal pair has two numbered positions under one index, a jumper just one. Two
    // stored objects therefore restore as two children.
    BuildWorld w(gr::test::buildFixtureDoc(),
                 {{"ObjectsAmount", 2}, {"Type0", "Portal"}, {"Position0x1", -1.5}, {"Position0y1", 0.5},
                  {"Position0x2", 3.5}, {"Position0y2", 1.5}, {"Type1", "Jumper"}, {"Position1x", 5.5},
                  {"Position1y", -0.5}});
    BuildStageScript& bs = w.bs();
    ASSERT_EQ(w.buildParent().childCount(), 2);
    // Restoring used up the only pair, so the full stock expected at the end shows that erasing
    // gives back restored objects as well as freshly placed ones.
    ASSERT_EQ(bs.portalsAmount, 0);
    ASSERT_FALSE(bs.portalsZeroOnStart);
    w.tapUi("InvButton");
    w.tapUi("EraserBut");
    EXPECT_EQ(w.buildParent().childCount(), 0);
    EXPECT_TRUE(bs.occupiedCells.empty());
    expectFullStock(w);
}
