// Set-up, inventory, level music and the switch to the play stage of the build stage controller.
#include "build/BuildStageScript.h"

#include "build/BuildStageUtil.h"
#include "flow/PrefKeys.h"
#include "platform/audio/LowPassFilter.h"
#include "platform/data/GameApi.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Tilemap.h"
#include "platform/replay/RunRecorder.h"

#if __has_include("objects/SawScript.h")
#include "objects/SawScript.h"
#define GRIDRUN_HAVE_SAW_HEADER 1
#endif

namespace gr {
using namespace buildstage;

bool BuildStageScript::musicFilterBool = false;

namespace {
constexpr float kBuildCutoffHz = 1200.0f;
constexpr float kPlayCutoffHz = 8900.0f;
constexpr float kFilterOpenRate = 4.0f;  // per second, against the remaining distance

/// The saw's behaviour, found by its type so that this file does not depend on its header.
Component* sawBehaviour(SceneObject& saw) {
#ifdef GRIDRUN_HAVE_SAW_HEADER
    return saw.getComponent<SawScript>();
#else
    const TypeInfo* t = Registry::instance().find(std::string("SawScript"));
    if (!t) return nullptr;
    for (auto& c : saw.components())
        if (c->alive() && t->isInstance(*c)) return c.get();
    return nullptr;
#endif
}
}  // namespace

// ---------------------------------------------------------------- engine hooks

void BuildStageScript::onCreated() {
    // The menu music plays on through the menus; a level has its own.
    if (SceneObject* menuMusic = findWithTag("MenuMusic")) destroy(menuMusic);
    gameMusic = findWithTag("LevelMusic");
}

void BuildStageScript::onStart() {
    // A level left during the 2 s switch (a restart from the pause panel) never reached the end of
    // that switch, so the shared flag may still be set: every build stage starts with it clear.
    musicFilterBool = false;
    reportMissingData();

    lightWallsParent = findObject("LightWalls");
    if (portalsAmount == 0) portalsZeroOnStart = true;

    const int skin = prefs().getInt(prefkeys::kSkin);
    playerBS = characterOfSkin(skin);

    gameTime().setTimeScale(1);

    if (SceneObject* music = gameMusic.get()) musicFilter = music->getComponent<LowPassFilter>();
    if (LowPassFilter* f = musicFilter.get()) {
        f->setCutoffFrequency(kBuildCutoffHz);
        f->setEnabled(true);
    }

    start(buildStageStart());
    writeCounters();
    setShown(RotateButtons, false);
    setShown(playerBS, false);

    startSlopesAm = slopesAmount;
    startJumpersAm = jumpersAmount;
    startPortalsAm = portalsAmount;
    startBoostersAm = boostersAmount;
    startGravsAm = gravsAmount;

    if (prefs().getInt(prefkeys::kObjectsAmount) != 0) LoadBuild();
}

void BuildStageScript::onUpdate() {
    // Noted before placing, which may start the placing mode with this very press.
    watchLongPress();
    // While the pause panel is open its buttons take the presses, not the grid.
    if (anyBuildObjectBool && gameTime().timeScale() > 0) PlaceObjects();
    ZeroAmount();
}

void BuildStageScript::onPhysicsStep() {
    if (!musicFilterBool) return;
    LowPassFilter* f = musicFilter.get();
    if (!f) return;
    const float old = f->cutoffFrequency();
    const float t = clamp01(kFilterOpenRate * gameTime().deltaTime());
    f->setCutoffFrequency(old + (kPlayCutoffHz - old) * t);
}

void BuildStageScript::onPointerDown() { mapTouch = true; }
void BuildStageScript::onPointerUp() { mapTouch = false; }

void BuildStageScript::ZeroAmount() {
    if (slopesAmount == 0) tintSprite(SlopBut, noMoreObjectsColor);
    if (jumpersAmount == 0) tintSprite(JumperBut, noMoreObjectsColor);
    if (portalsAmount == 0) tintSprite(PortalBut, noMoreObjectsColor);
    if (boostersAmount == 0) tintSprite(BoosterBut, noMoreObjectsColor);
    if (gravsAmount == 0) tintSprite(GravBut, noMoreObjectsColor);
}

// ---------------------------------------------------------------- light walls

void BuildStageScript::disableGlassColliders() { setGlassColliders(false); }
void BuildStageScript::enableGlassColliders() { setGlassColliders(true); }

void BuildStageScript::setGlassColliders(bool on) {
    SceneObject* walls = lightWallsParent.get();
    if (!walls) return;
    for (BoxCollider2D* c : walls->getComponentsInChildren<BoxCollider2D>(false)) c->setEnabled(on);
}

// ---------------------------------------------------------------- inventory

void BuildStageScript::OpenInventory() {
    if (secondPortalBool) return;
    if (lightWallsParent) disableGlassColliders();
    playSound(clickSound);
    for (auto* indicator : {&gravImage, &slopeImage, &portalImage, &jumperImage, &boosterImage})
        setShown(*indicator, false);
    setShown(gridBuild, false);
    setShown(portalGrid, false);
    setShown(portalNotAllowedZones, false);
    setShown(collidersToRemove, true);
    setShown(startButton, true);
    setShown(inventoryObj, true);
    setShown(invButtonObject, false);
    tapCounter = 0;
}

void BuildStageScript::closeInv() {
    playSound(clickSound);
    if (SlopeBool) setShown(slopeImage, true);
    if (JumperBool) setShown(jumperImage, true);
    if (PortalBool) setShown(portalImage, true);
    if (BoosterBool) setShown(boosterImage, true);
    if (GravBool) setShown(gravImage, true);
    setShown(inventoryObj, false);
    setShown(invButtonObject, true);
}

// ---------------------------------------------------------------- the switch to play

void BuildStageScript::StartLevelButton() {
    if (secondPortalBool) return;
    if (auto* recorder = engine().findSystem<RunRecorder>()) recorder->playStarted();
    start(playStageStart());
}

Sequence BuildStageScript::playStageStart() {
    if (lightWallsParent) enableGlassColliders();
    playSound(clickSound);
    setShown(pauseButton, true);
    destroy(portalImage.get());
    setShown(noBuildColliders, false);
    if (BoxCollider2D* c = boxColInv.get()) c->setEnabled(false);
    setShown(playStageText, true);
    setShown(collidersToRemove, false);
    setShown(portalNotAllowedZones, false);
    setShown(BuildStage, false);
    setShown(RotateButtons, true);
    musicFilterBool = true;

    co_await seconds(2.0f);

    if (SceneObject* s = saw.get())
        if (Component* script = sawBehaviour(*s)) script->setEnabled(true);
    if (LowPassFilter* f = musicFilter.get()) f->setEnabled(false);
    setEnabled(false);
    setShown(playStageText, false);
    setShown(playerBS, true);
    musicFilterBool = false;
}

Sequence BuildStageScript::buildStageStart() {
    co_await seconds(0.75f);
    setShown(buildStageText, true);
    co_await seconds(2.0f);
    setShown(buildStageText, false);
}

Sequence BuildStageScript::redBuild() {
    playSound(errorSound);
    Tilemap* map = object().getComponent<Tilemap>();
    if (map) map->setColor(Color::red());
    co_await seconds(0.1f);
    // Looked up again: the map may have lost its tilemap during the wait.
    if ((map = object().getComponent<Tilemap>())) map->setColor(Color::white());
}

// ---------------------------------------------------------------- helpers

SceneObject* BuildStageScript::characterOfSkin(int skin) const {
    if (skin >= 0 && skin < static_cast<int>(playerSkins.size())) return playerSkins[skin].get();
    // The shop stores only 0..5; a damaged store falls back to the first character rather than
    // leaving the level without one.
    return playerSkins.empty() ? nullptr : playerSkins[0].get();
}

void BuildStageScript::writeCounters() {
    writeCount(SlopesTextAm, slopesAmount);
    writeCount(JumpersTextAm, jumpersAmount);
    writeCount(PortalsTextAm, portalsAmount);
    writeCount(BoostersTextAm, boostersAmount);
    writeCount(GravsTextAm, gravsAmount);
}

}  // namespace gr
