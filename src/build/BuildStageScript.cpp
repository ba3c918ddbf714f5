// Set-up, inventory, level music and the switch to the play stage of the build stage controller.
#include "build/BuildStageScript.h"

#include "build/BuildStageUtil.h"
#include "progress/ComfortSettings.h"
#include "progress/PrefKeys.h"
#include "progress/Skins.h"
#include "platform/audio/LowPassFilter.h"
#include "platform/data/GameApi.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Tilemap.h"
#include "platform/replay/RunRecorder.h"
#include "platform/ui/CanvasGroup.h"

#include "objects/SawScript.h"

namespace gr {
using namespace buildstage;

bool BuildStageScript::musicFilterOpening = false;

namespace {
constexpr float kBuildCutoffHz = 1200.0f;
constexpr float kPlayCutoffHz = 8900.0f;
constexpr float kFilterOpenRate = 4.0f;  // per second, against the remaining distance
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
    musicFilterOpening = false;
    reportMissingMusic();

    lightWallsParent = findObject("LightWalls");
    if (portalsAmount == 0) portalsZeroOnStart = true;

    character = characterOfSkin(storedSkin());

    gameTime().setTimeScale(1);

    if (SceneObject* music = gameMusic.get()) musicFilter = music->getComponent<LowPassFilter>();
    if (LowPassFilter* f = musicFilter.get()) {
        f->setCutoffFrequency(kBuildCutoffHz);
        f->setEnabled(true);
    }

    start(buildStageStart());
    writeCounters();
    setShown(playControls, false);
    setShown(character, false);

    startSlopes = slopesAmount;
    startJumpers = jumpersAmount;
    startPortals = portalsAmount;
    startBoosters = boostersAmount;
    startGravs = gravsAmount;

    if (prefs().getInt(prefkeys::kObjectsAmount) != 0) loadBuild();
}

void BuildStageScript::onUpdate() {
    // Noted before placing, which may start the placing mode with this very press.
    watchLongPress();
    // While the pause panel is open its buttons take the presses, not the grid.
    if (anyKindChosen && gameTime().timeScale() > 0) placeObjects();
    tintEmptyKinds();
}

void BuildStageScript::onPhysicsStep() {
    if (!musicFilterOpening) return;
    LowPassFilter* f = musicFilter.get();
    if (!f) return;
    const float old = f->cutoffFrequency();
    const float t = clamp01(kFilterOpenRate * gameTime().deltaTime());
    f->setCutoffFrequency(old + (kPlayCutoffHz - old) * t);
}

void BuildStageScript::onPointerDown() { mapTouch = true; }
void BuildStageScript::onPointerUp() { mapTouch = false; }

void BuildStageScript::tintEmptyKinds() {
    if (slopesAmount == 0) emptyKindTints_[0].paint(slopeButton, noMoreObjectsColor);
    if (jumpersAmount == 0) emptyKindTints_[1].paint(jumperButton, noMoreObjectsColor);
    if (portalsAmount == 0) emptyKindTints_[2].paint(portalButton, noMoreObjectsColor);
    if (boostersAmount == 0) emptyKindTints_[3].paint(boosterButton, noMoreObjectsColor);
    if (gravsAmount == 0) emptyKindTints_[4].paint(gravButton, noMoreObjectsColor);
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

void BuildStageScript::openInventory() {
    if (placingSecondPortal) return;
    if (lightWallsParent) disableGlassColliders();
    playIfSet(clickSound);
    for (auto* indicator : {&gravImage, &slopeImage, &portalImage, &jumperImage, &boosterImage})
        setShown(*indicator, false);
    setShown(gridBuild, false);
    setShown(portalGrid, false);
    setShown(portalNotAllowedZones, false);
    setShown(collidersToRemove, true);
    setShown(startButton, true);
    setShown(inventory, true);
    setShown(inventoryButton, false);
    tapCounter = 0;
}

void BuildStageScript::closeInventory() {
    playIfSet(clickSound);
    if (slopeChosen) setShown(slopeImage, true);
    if (jumperChosen) setShown(jumperImage, true);
    if (portalChosen) setShown(portalImage, true);
    if (boosterChosen) setShown(boosterImage, true);
    if (gravChosen) setShown(gravImage, true);
    setShown(inventory, false);
    setShown(inventoryButton, true);
}

// ---------------------------------------------------------------- the switch to play

void BuildStageScript::startPlay() {
    if (placingSecondPortal) return;
    if (auto* recorder = engine().findSystem<RunRecorder>()) recorder->playStarted();
    start(playStageStart());
}

Sequence BuildStageScript::playStageStart() {
    if (lightWallsParent) enableGlassColliders();
    playIfSet(clickSound);
    setShown(pauseButton, true);
    destroy(portalImage.get());
    setShown(noBuildColliders, false);
    if (BoxCollider2D* c = inventoryCollider.get()) c->setEnabled(false);
    setShown(playStageText, true);
    setShown(collidersToRemove, false);
    setShown(portalNotAllowedZones, false);
    setShown(buildInterface, false);
    setShown(playControls, true);
    musicFilterOpening = true;

    co_await seconds(2.0f);

    if (SceneObject* s = saw.get())
        if (SawScript* script = s->getComponent<SawScript>()) script->setEnabled(true);
    if (LowPassFilter* f = musicFilter.get()) f->setEnabled(false);
    setEnabled(false);
    setShown(playStageText, false);
    setShown(character, true);
    musicFilterOpening = false;
}

Sequence BuildStageScript::buildStageStart() {
    // A level's tutorial holds the build stage's input until its pages are closed; the caption
    // waits for that too, or it would come and go unseen behind the pages.
    while (SceneObject* caption = buildStageText.get()) {
        if (groupStateOf(*caption).interactable) break;
        co_await nextFrame();
    }
    co_await seconds(0.75f);
    setShown(buildStageText, true);
    co_await seconds(2.0f);
    setShown(buildStageText, false);
}

Sequence BuildStageScript::redBuild() {
    playIfSet(errorSound);
    // Calm motion keeps the whole level from flashing red: the refused cell's red outline (the
    // cell marker's) is the sign left.
    if (comfortOn(Comfort::CalmMotion)) co_return;
    Tilemap* map = object().getComponent<Tilemap>();
    if (map) map->setColor(Color::red());
    co_await seconds(0.1f);
    // Looked up again: the map may have lost its tilemap during the wait.
    if ((map = object().getComponent<Tilemap>())) map->setColor(Color::white());
}

// ---------------------------------------------------------------- helpers

SceneObject* BuildStageScript::characterOfSkin(int skin) const {
    // The level data holds one character per skin (a rule of the field), and storedSkin() is one.
    return static_cast<size_t>(skin) < playerSkins.size() ? playerSkins[static_cast<size_t>(skin)].get() : nullptr;
}

void BuildStageScript::writeCounters() {
    writeCount(slopesText, slopesAmount);
    writeCount(jumpersText, jumpersAmount);
    writeCount(portalsText, portalsAmount);
    writeCount(boostersText, boostersAmount);
    writeCount(gravsText, gravsAmount);
}

}  // namespace gr
