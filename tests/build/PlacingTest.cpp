// Choosing a kind, the two presses of placing, refusals, and the two-step portal pair.
#include <gtest/gtest.h>

#include <limits>

#include "BuildWorld.h"
#include "objects/SpeedBooster.h"
#include "platform/app/Haptics.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using namespace gr;
using gr::test::BuildWorld;

namespace {

Color spriteColor(BuildWorld& w, const char* name) {
    SceneObject& o = w.obj(name);
    if (auto* s = o.getComponent<SpriteRenderer>()) return s->color();
    if (auto* i = o.getComponent<Image>()) return i->color();
    ADD_FAILURE() << name << " has no sprite";
    return {};
}

void expectAt(SceneObject* o, float x, float y) {
    ASSERT_NE(o, nullptr);
    Vec3 p = o->transform().position();
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, 7.0f);
}

/// Opens the inventory and chooses a kind with its button, as a player does.
void choose(BuildWorld& w, const char* kindButton) {
    w.tapUi("InvButton");
    w.tapUi(kindButton);
}

}  // namespace

TEST(Placing, ChoosingThenTwoPressesPlacesOneSlopeOnItsCell) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    choose(w, "SlopBut");
    EXPECT_TRUE(bs.slopeChosen);
    EXPECT_TRUE(bs.anyKindChosen);
    EXPECT_EQ(bs.tapCounter, 0);
    EXPECT_EQ(spriteColor(w, "SlopBut"), Color::green());
    EXPECT_EQ(spriteColor(w, "JumperBut"), Color::white());
    EXPECT_TRUE(w.shown("Inventory")) << "the inventory stays open after choosing";

    // The first press starts the placing mode and places nothing.
    w.tapWorld(2.7f, -0.2f);
    EXPECT_EQ(bs.tapCounter, 1);
    EXPECT_EQ(w.buildParent().childCount(), 0);
    EXPECT_FALSE(w.shown("Inventory"));
    EXPECT_FALSE(w.shown("StartButton"));
    EXPECT_TRUE(w.shown("GridBuild"));
    EXPECT_TRUE(w.shown("SlopeImage"));
    EXPECT_TRUE(w.shown("NoBuild"));
    EXPECT_FALSE(w.shown("CollidersToRemove"));

    // The second places on the cell under the pointer and ends the placing mode.
    w.tapWorld(2.7f, -0.2f);
    ASSERT_EQ(w.buildParent().childCount(), 1);
    SceneObject* slope = w.buildParent().child(0);
    EXPECT_EQ(slope->tag, "Slope");
    expectAt(slope, 2.5f, -0.5f);
    EXPECT_EQ(bs.placedSlope.get(), slope);
    EXPECT_EQ(slope->getComponent<SpriteRenderer>()->sortingOrder(), 0);
    EXPECT_EQ(bs.slopesAmount, 1);
    EXPECT_EQ(w.counter("SlopesCount"), "1");
    ASSERT_EQ(bs.occupiedCells.size(), 1u);
    EXPECT_EQ(bs.occupiedCount, 1);
    EXPECT_FLOAT_EQ(bs.roundPosX, 2.5f);
    EXPECT_FLOAT_EQ(bs.roundPosY, -0.5f);
    EXPECT_EQ(bs.tapCounter, 0);
    EXPECT_FALSE(bs.anyKindChosen);
    EXPECT_FALSE(bs.slopeChosen);
    EXPECT_TRUE(w.shown("StartButton"));
    EXPECT_TRUE(w.shown("CollidersToRemove"));
    EXPECT_FALSE(w.shown("GridBuild"));
    EXPECT_FALSE(w.shown("SlopeImage"));

    // A further press with no kind chosen does nothing.
    w.tapWorld(5.2f, 1.2f);
    EXPECT_EQ(w.buildParent().childCount(), 1);
}

TEST(Placing, EveryKindLandsOnTheCellCentreWithItsScale) {
    struct Case {
        const char* button;
        float px, py, cx, cy;
        const char* tag;
        float scale;
    };
    const Case cases[] = {
        {"SlopBut", -3.0f, 1.0f, -3.5f, 1.5f, "Slope", 1.0f},
        {"JumperBut", 0.2f, -2.7f, 0.5f, -2.5f, "Jumper", 1.0f},
        {"BoosterBut", 6.9f, 2.1f, 6.5f, 2.5f, "Booster", 0.8f},
        {"GravBut", -1.1f, 3.9f, -1.5f, 3.5f, "GravityPlatform", 1.0f},
    };
    BuildWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const int before = w.buildParent().childCount();
        choose(w, c.button);
        w.tapWorld(c.px, c.py);
        w.tapWorld(c.px, c.py);
        ASSERT_EQ(w.buildParent().childCount(), before + 1);
        SceneObject* placed = w.buildParent().child(before);
        EXPECT_EQ(placed->tag, c.tag);
        expectAt(placed, c.cx, c.cy);
        Vec3 s = placed->transform().localScale();
        EXPECT_FLOAT_EQ(s.x, c.scale);
        EXPECT_FLOAT_EQ(s.y, c.scale);
        EXPECT_FLOAT_EQ(s.z, 1.0f);
    }
    EXPECT_EQ(w.bs().occupiedCount, 4);
    EXPECT_EQ(w.counter("BoostersCount"), "0");
    // The templates built without complaint.
    for (const TraceEvent& e : w.eng.trace().events()) EXPECT_NE(e.name, "error") << e.detail;
}

TEST(Placing, PlacedAndRestoredBoostersKnowTheChosenCharacter) {
    BuildWorld w(gr::test::buildFixtureDoc(), {{"Skin", 2}});
    choose(w, "BoosterBut");
    w.tapWorld(4.2f, -3.2f);
    w.tapWorld(4.2f, -3.2f);
    ASSERT_EQ(w.buildParent().childCount(), 1);
    auto* booster = w.buildParent().child(0)->getComponent<SpeedBooster>();
    ASSERT_NE(booster, nullptr);
    EXPECT_EQ(booster->player.get(), &w.obj("PlayerViking"));

    w.restart();
    ASSERT_EQ(w.buildParent().childCount(), 1);
    booster = w.buildParent().child(0)->getComponent<SpeedBooster>();
    ASSERT_NE(booster, nullptr);
    EXPECT_EQ(booster->player.get(), &w.obj("PlayerViking"));
}

TEST(Placing, AnOccupiedCellIsRefusedWhateverTheKind) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    choose(w, "SlopBut");
    w.tapWorld(2.7f, -0.2f);
    w.tapWorld(2.7f, -0.2f);

    // A jumper pressed elsewhere in the same cell.
    choose(w, "JumperBut");
    w.tapWorld(2.1f, -0.9f);
    w.tapWorld(2.1f, -0.9f);
    EXPECT_EQ(bs.jumpersAmount, 1);
    EXPECT_EQ(w.counter("JumpersCount"), "1");
    EXPECT_EQ(bs.occupiedCells.size(), 1u);
    EXPECT_EQ(bs.occupiedCount, 1);
    EXPECT_EQ(bs.tapCounter, 0) << "the refusal ends the placing mode";
    EXPECT_FALSE(bs.anyKindChosen);
    w.frames(1);  // the refused object goes at the end of its frame
    EXPECT_EQ(w.buildParent().childCount(), 1);
    EXPECT_EQ(w.buildParent().child(0)->tag, "Slope");

    // The neighbouring cell is free.
    choose(w, "JumperBut");
    w.tapWorld(3.1f, -0.9f);
    w.tapWorld(3.1f, -0.9f);
    EXPECT_EQ(bs.jumpersAmount, 0);
    EXPECT_EQ(w.buildParent().childCount(), 2);
    EXPECT_EQ(bs.occupiedCount, 2);
}

// The release reaches the map wherever the pointer is lifted, so a slide off the map cannot leave
// the next press counted as a press on the map.
TEST(Placing, APressLiftedOffTheMapDoesNotLeaveTheMapTouched) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    choose(w, "SlopBut");
    w.tapWorld(0.3f, 0.3f);
    const Vec2 onMap = Camera::main()->worldToScreen({0.3f, -4.5f, 0});
    const Vec2 offMap = Camera::main()->worldToScreen({0.3f, 0.3f, 0});
    w.eng.input().pressPointer(onMap);
    w.frames(1);
    w.eng.input().movePointer(offMap);
    w.eng.input().releasePointer(offMap);
    w.frames(1);
    EXPECT_FALSE(bs.mapTouch);
    w.tapWorld(0.3f, 0.3f);
    EXPECT_EQ(w.buildParent().childCount(), 1) << "a press off the map places";
}

TEST(Placing, AKindWithNothingLeftCannotBeChosen) {
    auto doc = gr::test::buildFixtureDoc();
    for (const char* f : {"slopesAmount", "jumpersAmount", "portalsAmount", "boostersAmount", "gravsAmount"})
        gr::test::controllerData(doc)[f] = 0;
    BuildWorld w(doc);
    BuildStageScript& bs = w.bs();
    for (const char* b : {"SlopBut", "JumperBut", "PortalBut", "BoosterBut", "GravBut"})
        EXPECT_EQ(spriteColor(w, b), bs.noMoreObjectsColor) << b;
    w.tapUi("InvButton");
    AudioSource* click = w.obj("ClickSound").getComponent<AudioSource>();
    click->stop();
    w.frames(1);
    for (auto op : {&BuildStageScript::chooseSlope, &BuildStageScript::chooseJumper, &BuildStageScript::choosePortal,
                    &BuildStageScript::chooseBooster, &BuildStageScript::chooseGravityPlatform})
        (bs.*op)();
    EXPECT_FALSE(bs.anyKindChosen);
    EXPECT_FALSE(bs.slopeChosen || bs.jumperChosen || bs.portalChosen || bs.boosterChosen || bs.gravChosen);
    EXPECT_FALSE(click->isPlaying()) << "a refused choice is silent";
    // Another step painting a button white is undone by the end of the frame.
    bs.eraseBuild();
    w.frames(1);
    EXPECT_EQ(spriteColor(w, "SlopBut"), bs.noMoreObjectsColor);
}

TEST(Placing, APortalPairTakesTwoPressesAndOneCount) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    choose(w, "PortalBut");
    w.tapWorld(1.2f, 0.3f);  // placing mode
    EXPECT_TRUE(w.shown("PortalGrid"));
    EXPECT_TRUE(w.shown("PortalZones"));
    EXPECT_TRUE(w.shown("PortalImage"));

    w.tapWorld(-1.2f, 0.3f);  // first portal
    EXPECT_TRUE(bs.placingSecondPortal);
    EXPECT_TRUE(bs.successPortalBuild);
    EXPECT_FALSE(w.obj("InvButton").getComponent<Button>()->enabled());
    EXPECT_EQ(bs.tapCounter, 1);
    EXPECT_EQ(bs.portalsAmount, 1);
    ASSERT_EQ(w.buildParent().childCount(), 1);
    SceneObject* pair = w.buildParent().child(0);
    EXPECT_EQ(pair, bs.portalsParentObject.get());
    ASSERT_EQ(pair->childCount(), 1);
    EXPECT_EQ(pair->child(0)->tag, "Portal1");
    expectAt(pair->child(0), -1.5f, 0.5f);
    EXPECT_EQ(bs.occupiedCount, 1);

    w.tapWorld(3.7f, 1.2f);  // second portal
    EXPECT_FALSE(bs.placingSecondPortal);
    EXPECT_TRUE(w.obj("InvButton").getComponent<Button>()->enabled());
    EXPECT_EQ(bs.portalsAmount, 0);
    EXPECT_EQ(w.counter("PortalsCount"), "0");
    ASSERT_EQ(pair->childCount(), 2);
    EXPECT_EQ(pair->child(1)->tag, "Portal2");
    expectAt(pair->child(1), 3.5f, 1.5f);
    EXPECT_EQ(bs.occupiedCells.size(), 2u);
    EXPECT_EQ(bs.occupiedCount, 2);
    EXPECT_EQ(bs.tapCounter, 0);
    EXPECT_FALSE(bs.anyKindChosen);
    EXPECT_FALSE(bs.portalChosen);
    EXPECT_FALSE(w.shown("PortalGrid"));
    EXPECT_TRUE(w.shown("StartButton"));
    EXPECT_EQ(spriteColor(w, "PortalBut"), bs.noMoreObjectsColor) << "the pair was the whole stock";
}

TEST(Placing, TheForbiddenCornerRefusesOnlyTheFirstPortal) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    choose(w, "PortalBut");
    w.tapWorld(1.2f, 0.3f);
    w.tapWorld(-7.2f, 3.4f);  // cell (-7.5, 3.5): in the corner
    EXPECT_FALSE(bs.placingSecondPortal);
    EXPECT_TRUE(bs.portalsDestroyed);
    EXPECT_TRUE(bs.occupiedCells.empty());
    EXPECT_EQ(bs.occupiedCount, 0);
    EXPECT_EQ(bs.tapCounter, 0);
    EXPECT_EQ(bs.portalsAmount, 1);
    EXPECT_TRUE(w.obj("InvButton").getComponent<Button>()->enabled());
    w.frames(1);
    EXPECT_EQ(w.buildParent().childCount(), 0);

    choose(w, "PortalBut");
    w.tapWorld(1.2f, 0.3f);
    w.tapWorld(-5.9f, 3.4f);  // cell (-5.5, 3.5): just outside
    ASSERT_TRUE(bs.placingSecondPortal);
    w.tapWorld(-7.2f, 3.4f);  // the second portal may stand in the corner
    EXPECT_EQ(bs.portalsAmount, 0);
    ASSERT_EQ(w.buildParent().childCount(), 1);
    SceneObject* pair = w.buildParent().child(0);
    ASSERT_EQ(pair->childCount(), 2);
    expectAt(pair->child(0), -5.5f, 3.5f);
    expectAt(pair->child(1), -7.5f, 3.5f);
}

TEST(Placing, ASecondPortalOnTheFirstsCellRemovesThePair) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    // A slope first, so that the pair's entries sit behind an older one.
    choose(w, "SlopBut");
    w.tapWorld(5.5f, 0.5f);
    w.tapWorld(5.5f, 0.5f);

    choose(w, "PortalBut");
    w.tapWorld(1.2f, 0.3f);
    w.tapWorld(-1.2f, 0.3f);
    ASSERT_TRUE(bs.placingSecondPortal);
    w.tapWorld(-1.9f, 0.8f);  // the same cell (-1.5, 0.5)
    EXPECT_TRUE(bs.portalsDestroyed);
    EXPECT_FALSE(bs.placingSecondPortal);
    EXPECT_EQ(bs.portalsAmount, 1);
    EXPECT_EQ(w.counter("PortalsCount"), "1");
    ASSERT_EQ(bs.occupiedCells.size(), 1u);
    EXPECT_FLOAT_EQ(bs.occupiedCells[0].x, 5.5f);
    EXPECT_EQ(bs.occupiedCount, 1);
    EXPECT_TRUE(w.obj("InvButton").getComponent<Button>()->enabled());
    w.frames(1);
    ASSERT_EQ(w.buildParent().childCount(), 1);
    EXPECT_EQ(w.buildParent().child(0)->tag, "Slope");

    // A second portal on the slope's cell goes the same way.
    choose(w, "PortalBut");
    w.tapWorld(1.2f, 0.3f);
    w.tapWorld(-1.2f, 0.3f);
    w.tapWorld(5.5f, 0.5f);
    EXPECT_EQ(bs.portalsAmount, 1);
    EXPECT_EQ(bs.occupiedCount, 1);
    w.frames(1);
    EXPECT_EQ(w.buildParent().childCount(), 1);
}

TEST(Placing, TheInventoryButtonPressedWhilePlacingPlacesThenOpens) {
    {
        BuildWorld w;
        BuildStageScript& bs = w.bs();
        choose(w, "SlopBut");
        w.tapWorld(2.7f, -0.2f);
        ASSERT_EQ(bs.tapCounter, 1);
        w.tapUi("InvButton");
        ASSERT_EQ(w.buildParent().childCount(), 1) << "the press placed under the button";
        expectAt(w.buildParent().child(0), 0.5f, 3.5f);
        EXPECT_EQ(bs.slopesAmount, 1);
        EXPECT_TRUE(w.shown("Inventory")) << "and the release opened the inventory";
    }
    {
        // With a portal the press places the first portal; the button is then pending-locked.
        BuildWorld w;
        BuildStageScript& bs = w.bs();
        choose(w, "PortalBut");
        w.tapWorld(2.7f, -0.2f);
        w.tapUi("InvButton");
        EXPECT_TRUE(bs.placingSecondPortal);
        EXPECT_FALSE(w.shown("Inventory"));
        ASSERT_EQ(w.buildParent().childCount(), 1);
        expectAt(w.buildParent().child(0)->child(0), 0.5f, 3.5f);
    }
}
TEST(Placing, APressOnTheMapFlashesRedAndKeepsThePlacingModeOn) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    Tilemap* map = w.obj("Map").getComponent<Tilemap>();
    choose(w, "SlopBut");
    // Choosing switched the map collider off, so this press still counts as "off the map".
    w.tapWorld(0.3f, -4.5f);
    EXPECT_EQ(bs.tapCounter, 1);

    for (auto [x, y] : {std::pair{0.3f, -4.5f}, std::pair{8.5f, 3.5f}}) {  // the ground, a no-build cell
        SCOPED_TRACE(x);
        w.eng.input().pressPointer(Camera::main()->worldToScreen({x, y, 0}));
        w.frames(1);
        EXPECT_TRUE(bs.mapTouch);
        EXPECT_EQ(map->color(), Color::red());
        EXPECT_TRUE(w.obj("ErrorSound").getComponent<AudioSource>()->isPlaying());
        w.eng.input().releasePointer(Camera::main()->worldToScreen({x, y, 0}));
        w.runFor(0.15);
        EXPECT_EQ(map->color(), Color::white());
        EXPECT_EQ(bs.tapCounter, 1);
        EXPECT_TRUE(bs.anyKindChosen);
        EXPECT_EQ(w.buildParent().childCount(), 0);
        EXPECT_EQ(bs.slopesAmount, 2);
    }
    // The placing mode is still on: the next press off the map places.
    w.tapWorld(0.3f, 0.3f);
    EXPECT_EQ(w.buildParent().childCount(), 1);
}


// Calm motion: the level does not flash red; the refusal still sounds and the refused cell is
// reported for its red outline.
TEST(Placing, WithCalmMotionAPressOnTheMapOutlinesTheCellInsteadOfFlashing) {
    BuildWorld w(test::buildFixtureDoc(), {{"CalmMotion", 1}});
    BuildStageScript& bs = w.bs();
    Tilemap* map = w.obj("Map").getComponent<Tilemap>();
    choose(w, "SlopBut");
    w.tapWorld(0.3f, -4.5f);
    const int serial = bs.lastFeedback.serial;
    w.eng.input().pressPointer(Camera::main()->worldToScreen({0.3f, -4.5f, 0}));
    w.frames(1);
    EXPECT_TRUE(bs.mapTouch);
    EXPECT_EQ(map->color(), Color::white()) << "calm motion flashed the level";
    EXPECT_TRUE(w.obj("ErrorSound").getComponent<AudioSource>()->isPlaying());
    EXPECT_NE(bs.lastFeedback.serial, serial);
    EXPECT_EQ(bs.lastFeedback.outcome, BuildStageScript::CellFeedback::Outcome::Refused);
    EXPECT_EQ(bs.lastFeedback.cell.x, 0.5f);
    EXPECT_EQ(bs.lastFeedback.cell.y, -4.5f);
}


// Each object placed is a tick under the thumb; a refused press and vibration switched off are not.
TEST(Placing, PlacingPulsesOnceUnlessVibrationIsOff) {
    for (int off : {0, 1}) {
        SCOPED_TRACE(off);
        BuildWorld w(test::buildFixtureDoc(), {{"HapticsOff", off}});
        choose(w, "SlopBut");
        w.tapWorld(0.3f, 0.3f);  // starts the placing mode
        haptics::clearRequested();
        w.tapWorld(0.3f, 0.3f);
        ASSERT_EQ(w.buildParent().childCount(), 1);
        w.tapWorld(0.3f, 0.3f);  // the same cell again: refused
        EXPECT_EQ(haptics::requested().size(), off ? 0u : 1u);
    }
}


// Replays can press anywhere (1e39 reaches the game as an infinite float); the game only places on
// cells a player could touch.
TEST(Placing, APressOutsideTheVisibleGridPlacesNothing) {
    for (auto [x, y] : {std::pair{-3.5f, std::numeric_limits<float>::infinity()}, std::pair{1e9f, 0.5f}, std::pair{0.5f, -1e30f}, std::pair{60.0f, 0.5f}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        BuildWorld w;
        BuildStageScript& bs = w.bs();
        choose(w, "SlopBut");
        w.tapWorld(0.3f, 0.3f);  // starts the placing mode
        w.tapWorld(x, y);
        EXPECT_EQ(w.buildParent().childCount(), 0);
        EXPECT_EQ(bs.slopesAmount, 2);
        EXPECT_TRUE(bs.occupiedCells.empty());
        EXPECT_EQ(bs.tapCounter, 1) << "the placing mode stays on, as after a press on the map";
        w.tapWorld(0.3f, 0.3f);
        EXPECT_EQ(w.buildParent().childCount(), 1);
    }
}

TEST(Placing, WhileTheSecondPortalIsPendingStartAndInventoryAreIgnored) {
    BuildWorld w;
    BuildStageScript& bs = w.bs();
    choose(w, "PortalBut");
    w.tapWorld(1.2f, 0.3f);
    w.tapWorld(-1.2f, 0.3f);
    ASSERT_TRUE(bs.placingSecondPortal);

    // Called directly, as a replay or another control would.
    bs.startPlay();
    bs.openInventory();
    w.runFor(2.5);
    EXPECT_TRUE(bs.enabled()) << "the switch to play did not start";
    EXPECT_FALSE(w.shown("PauseButton"));
    EXPECT_FALSE(w.shown("Inventory"));
    EXPECT_EQ(bs.tapCounter, 1);

    // The map still answers with the red flash, and the first portal stays.
    Tilemap* map = w.obj("Map").getComponent<Tilemap>();
    w.eng.input().pressPointer(Camera::main()->worldToScreen({0.3f, -4.5f, 0}));
    w.frames(1);
    EXPECT_EQ(map->color(), Color::red());
    w.eng.input().releasePointer(Camera::main()->worldToScreen({0.3f, -4.5f, 0}));
    w.runFor(0.2);
    EXPECT_TRUE(bs.placingSecondPortal);
    ASSERT_EQ(w.buildParent().childCount(), 1);
    EXPECT_EQ(w.buildParent().child(0)->childCount(), 1);

    // Once the pair is complete the start button works.
    w.tapWorld(3.7f, 1.2f);
    ASSERT_FALSE(bs.placingSecondPortal);
    w.tapUi("StartButton");
    EXPECT_TRUE(w.shown("PauseButton"));
}

