// Choosing a kind, the two presses that start the placing mode and place, portal pairs, the erase.
#include <algorithm>

#include "build/BuildGrid.h"
#include "build/BuildStageScript.h"
#include "build/BuildStageUtil.h"
#include "platform/data/GameApi.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

#if __has_include("objects/SpeedBoosterScr.h")
#include "objects/SpeedBoosterScr.h"
#define GRIDRUN_HAVE_BOOSTER_HEADER 1
#endif

namespace gr {
using namespace buildstage;
using buildgrid::cellCentre;
using buildgrid::kBuildZ;

namespace {
// Positions in BuildObjects.
constexpr int kSlope = 0, kJumper = 1, kPortal1 = 2, kPortal2 = 3, kBooster = 4, kGrav = 5;

void setButtonEnabled(const Ref<Button>& b, bool on) {
    if (Button* button = b.get()) button->setEnabled(on);
}
void setColliderEnabled(const Ref<Collider2D>& c, bool on) {
    if (Collider2D* collider = c.get()) collider->setEnabled(on);
}
}  // namespace

// ---------------------------------------------------------------- choosing a kind

void BuildStageScript::SlopeFunc() { chooseKind(slopesAmount, &BuildStageScript::SlopeBool, SlopBut, false); }
void BuildStageScript::JumperFunc() { chooseKind(jumpersAmount, &BuildStageScript::JumperBool, JumperBut, false); }
void BuildStageScript::PortalFunc() { chooseKind(portalsAmount, &BuildStageScript::PortalBool, PortalBut, true); }
void BuildStageScript::BoosterFunc() { chooseKind(boostersAmount, &BuildStageScript::BoosterBool, BoosterBut, false); }
void BuildStageScript::GravityFunc() { chooseKind(gravsAmount, &BuildStageScript::GravBool, GravBut, false); }

void BuildStageScript::chooseKind(int count, bool BuildStageScript::*flag, const Ref<SceneObject>& button,
                                  bool portal) {
    if (count <= 0) return;
    playSound(clickSound);
    setShown(noBuildColliders, false);
    setColliderEnabled(tilemapCol, false);
    if (portal) {
        setShown(portalNotAllowedZones, false);
        setShown(portalGrid, false);
    }
    eraserBool = false;
    SlopeBool = JumperBool = PortalBool = BoosterBool = GravBool = false;
    this->*flag = true;
    for (auto* other : {&SlopBut, &JumperBut, &PortalBut, &BoosterBut, &GravBut, &eraserBut})
        if (other != &button) tintSprite(*other, Color::white());
    tintSprite(button, Color::green());
    anyBuildObjectBool = true;
}

// ---------------------------------------------------------------- the placing step

void BuildStageScript::PlaceObjects() {
    const bool pressed = input().pointerPressed();
    const bool placing = tapCounter == 1;
    const size_t listedBefore = builderCheck.size();
    const Vec3 pressedAt = pressed ? pointerWorldPoint() : Vec3{};
    // A press the player could not have made on the grid they see (a replay's point far outside
    // the level) is answered as a press on the map: nothing is placed there.
    const bool offGrid = pressed && placing && !pointerOnVisibleGrid();
    if (pressed && !mapTouch && !offGrid) {
        if (tapCounter != 1) {
            startPlacingMode();
        } else if (SlopeBool) {
            placeSingle(kSlope, slopesAmount, &BuildStageScript::SlopeBool, SlopBut, SlopesTextAm, slopeImage, instSlop);
        } else if (JumperBool) {
            placeSingle(kJumper, jumpersAmount, &BuildStageScript::JumperBool, JumperBut, JumpersTextAm, jumperImage,
                        instJumper);
        } else if (BoosterBool) {
            placeSingle(kBooster, boostersAmount, &BuildStageScript::BoosterBool, BoosterBut, BoostersTextAm,
                        boosterImage, instBooster);
        } else if (GravBool) {
            placeSingle(kGrav, gravsAmount, &BuildStageScript::GravBool, GravBut, GravsTextAm, gravImage, instGrav);
        } else if (PortalBool) {
            if (!secondPortalBool) placeFirstPortal();
            else placeSecondPortal();
        }
    }
    if (pressed && (mapTouch || offGrid) && tapCounter == 1) start(redBuild());
    // The finger covers the cell it pressed: the marker shows afterwards what became of it.
    if (pressed && placing && !offGrid) {
        const bool listed = builderCheck.size() > listedBefore;
        const Vec3 cell{cellCentre(pressedAt.x), cellCentre(pressedAt.y), kBuildZ};
        noteFeedback(listed ? CellFeedback::Outcome::Placed : CellFeedback::Outcome::Refused, cell);
    }
}

void BuildStageScript::startPlacingMode() {
    playSound(clickSound);
    if (SlopeBool) setShown(slopeImage, true);
    if (JumperBool) setShown(jumperImage, true);
    if (BoosterBool) setShown(boosterImage, true);
    if (GravBool) setShown(gravImage, true);
    if (PortalBool) {
        setShown(portalImage, true);
        setShown(portalGrid, true);
        setShown(portalNotAllowedZones, true);
    } else {
        setShown(gridBuild, true);
    }
    if (lightWallsParent) enableGlassColliders();
    setShown(noBuildColliders, true);
    setShown(collidersToRemove, false);
    setColliderEnabled(tilemapCol, true);
    setShown(inventoryObj, false);
    setShown(startButton, false);
    setShown(invButtonObject, true);
    tapCounter = 1;
}

// ---------------------------------------------------------------- single objects

void BuildStageScript::placeSingle(int templateIndex, int& count, bool BuildStageScript::*flag,
                                   const Ref<SceneObject>& button, const Ref<Text>& counterText,
                                   const Ref<SceneObject>& indicator, Ref<SceneObject>& created) {
    playSound(clickSound);
    SceneObject* obj = createBuildObject(templateIndex, pointerWorldPoint());
    created = obj;
    if (obj) {
        if (templateIndex == kBooster) obj->transform().setLocalScale({0.8f, 0.8f, 1.0f});
        if (templateIndex == kGrav) obj->transform().setLocalScale({1.0f, 1.0f, 1.0f});
        obj->setParent(buildObjectsParent.get());
        const Vec3 at = obj->transform().position();
        roundPosY = cellCentre(at.y);
        roundPosX = cellCentre(at.x);
        const Vec3 cell{roundPosX, roundPosY, kBuildZ};
        obj->transform().setPosition(cell);

        builderCheck.push_back(cell);
        bool kept = true;
        if (occupiedAt(cell) >= 0) {
            count += 1;
            destroy(obj);
            builderCheck.pop_back();
            CheckCounter -= 1;
            kept = false;
        }
        i = 0;
        CheckCounter += 1;

        tintSprite(button, Color::white());
        if (kept) setSortingOrder(obj, 0);
        count -= 1;
        writeCount(counterText, count);
    }
    tapCounter = 0;
    setShown(indicator, false);
    setShown(collidersToRemove, true);
    setShown(startButton, true);
    anyBuildObjectBool = false;
    setShown(gridBuild, false);
    this->*flag = false;
}

// ---------------------------------------------------------------- portal pairs

void BuildStageScript::placeFirstPortal() {
    successPortalBuild = true;
    playSound(clickSound);
    SceneObject* portal = createBuildObject(kPortal1, pointerWorldPoint());
    instPortal = portal;
    SceneObject* pair = portalsParent ? instantiate(portalsParent, Vec3{}, Quat{}) : nullptr;
    portalsParentObject = pair;

    if (!portal || !pair) {
        // Broken level data (reported at set-up): nothing can stand, the press is refused.
        destroy(portal);
        destroy(pair);
        successPortalBuild = false;
    } else {
        const Vec3 cell = seatPortal(portal, pair);
        bool listed = true;
        if (occupiedAt(cell) >= 0) {
            destroy(portal);
            destroy(pair);
            portalsDestroyed = true;
            builderCheck.pop_back();
            listed = false;
            successPortalBuild = false;
        }
        i = 0;
        CheckCounter = static_cast<int>(builderCheck.size());

        // No first portal in the top-left corner of the map.
        if (roundPosX <= -6.5f && roundPosY >= 2.5f) {
            successPortalBuild = false;
            destroy(portal);
            destroy(pair);
            if (listed) {
                builderCheck.pop_back();
                CheckCounter = static_cast<int>(builderCheck.size());
            }
        }
    }

    tintSprite(PortalBut, Color::white());
    if (successPortalBuild) setSortingOrder(portal, 0);

    if (successPortalBuild) {
        // The inventory button would end the pair half-built.
        setButtonEnabled(invButtonReal, false);
        secondPortalBool = true;
    } else {
        setButtonEnabled(invButtonReal, true);
        endPortalPlacing();
        portalsDestroyed = true;
    }
}

Vec3 BuildStageScript::seatPortal(SceneObject* portal, SceneObject* pair) {
    pair->setParent(buildObjectsParent.get());
    portal->setParent(pair);
    const Vec3 at = portal->transform().position();
    roundPosY = cellCentre(at.y);
    roundPosX = cellCentre(at.x);
    const Vec3 cell{roundPosX, roundPosY, kBuildZ};
    portal->transform().setPosition(cell);
    builderCheck.push_back(cell);
    return cell;
}

void BuildStageScript::placeSecondPortal() {
    successPortalBuild = true;
    playSound(clickSound);
    portalsDestroyed = false;
    SceneObject* portal = createBuildObject(kPortal2, pointerWorldPoint());
    instPortalSec = portal;
    SceneObject* pair = portalsParentObject.get();

    if (!portal || !pair) {
        // Broken level data: the half-built pair goes, as if the second portal had been refused.
        destroy(portal);
        destroy(pair);
        if (CheckCounter > 0 && static_cast<int>(builderCheck.size()) == CheckCounter) {
            builderCheck.pop_back();
            CheckCounter -= 1;
        }
        portalsDestroyed = true;
    } else {
        const Vec3 cell = seatPortal(portal, pair);
        if (occupiedAt(cell) >= 0) {
            destroy(pair);  // with both portals
            builderCheck.erase(builderCheck.begin() + (CheckCounter - 1));  // the first portal's entry
            CheckCounter -= 1;
            portalsDestroyed = true;
        }
        i = 0;
        CheckCounter += 1;

        tintSprite(PortalBut, Color::white());
        if (!portalsDestroyed) setSortingOrder(portal, 0);
        if (portalsDestroyed) {
            builderCheck.pop_back();  // the second portal's entry
            CheckCounter -= 1;
        }
    }

    setButtonEnabled(invButtonReal, true);
    if (!portalsDestroyed) portalsAmount -= 1;
    writeCount(PortalsTextAm, portalsAmount);
    endPortalPlacing();
}

void BuildStageScript::endPortalPlacing() {
    tapCounter = 0;
    setShown(portalImage, false);
    setShown(collidersToRemove, true);
    setShown(startButton, true);
    setShown(portalGrid, false);
    setShown(portalNotAllowedZones, false);
    setShown(gridBuild, false);
    anyBuildObjectBool = false;
    PortalBool = false;
    secondPortalBool = false;
}

// ---------------------------------------------------------------- the erase

void BuildStageScript::EraseBut() {
    playSound(clickSound);
    if (portalsAmount == 0 && !portalsZeroOnStart) {
        // The pair stands: two entries in the list, but one child of the parent.
        destroy(portalsParentObject.get());
        CheckCounter -= 1;
    }
    // Destruction waits for the end of the frame, so the indexes stay valid while walking back.
    SceneObject* parent = buildObjectsParentObject.get();
    while (CheckCounter > 0) {
        CheckCounter -= 1;
        if (parent) destroy(parent->child(CheckCounter));
    }
    builderCheck.clear();
    CheckCounter = 0;

    slopesAmount = startSlopesAm;
    jumpersAmount = startJumpersAm;
    portalsAmount = startPortalsAm;
    boostersAmount = startBoostersAm;
    gravsAmount = startGravsAm;

    for (auto* button : {&GravBut, &SlopBut, &PortalBut, &JumperBut, &BoosterBut}) tintSprite(*button, Color::white());
    writeCount(PortalsTextAm, portalsAmount);
    writeCount(SlopesTextAm, slopesAmount);
    writeCount(JumpersTextAm, jumpersAmount);
    writeCount(BoostersTextAm, boostersAmount);
    writeCount(GravsTextAm, gravsAmount);
}

// ---------------------------------------------------------------- helpers

int BuildStageScript::occupiedAt(Vec3 cell) const {
    const int end = std::min(CheckCounter, static_cast<int>(builderCheck.size()));
    for (int k = std::max(i, 0); k < end; ++k)
        if (buildgrid::sameCell(builderCheck[k], cell)) return k;
    return -1;
}

SceneObject* BuildStageScript::createBuildObject(int templateIndex, Vec3 at) {
    if (templateIndex < 0 || templateIndex >= static_cast<int>(BuildObjects.size())) return nullptr;
    const Prefab& p = BuildObjects[templateIndex];
    SceneObject* obj = p ? instantiate(p, at, Quat{}) : nullptr;
#ifdef GRIDRUN_HAVE_BOOSTER_HEADER
    // A template cannot name the level's characters (the unchosen five are gone before anything is
    // placed), so a booster that came without them gets the controller's list before its first frame.
    if (obj && templateIndex == kBooster)
        for (SpeedBoosterScr* booster : obj->getComponentsInChildren<SpeedBoosterScr>(true))
            if (booster->playerSkins.empty()) booster->playerSkins = playerSkins;
#endif
    return obj;
}

bool BuildStageScript::pointerOnVisibleGrid() const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Screen& screen = engine().screen();
    const Vec3 a = cam->screenToWorld({0, 0});
    const Vec3 b = cam->screenToWorld({static_cast<float>(screen.width), static_cast<float>(screen.height)});
    const Vec3 p = pointerWorldPoint();
    // Written so that a NaN fails every comparison.
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

Vec3 BuildStageScript::pointerWorldPoint() const {
    const Vec2 screen = input().pointerPosition();
    if (Camera* cam = Camera::main()) return cam->screenToWorld(screen);
    return Vec3{};
}

}  // namespace gr
