// Choosing a kind, the two presses that start the placing mode and place, portal pairs, the erase.
#include <algorithm>

#include "build/BuildGrid.h"
#include "build/BuildStageScript.h"
#include "build/BuildStageUtil.h"
#include "progress/ComfortSettings.h"
#include "platform/data/GameApi.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

#include "objects/SpeedBooster.h"

namespace gr {
using namespace buildstage;
using buildgrid::cellCentre;
using buildgrid::kBuildZ;

namespace {
// Positions in buildTemplates.
constexpr int kSlope = 0, kJumper = 1, kPortal1 = 2, kPortal2 = 3, kBooster = 4, kGrav = 5;

// An empty reference is passed over silently, so the callers switch buttons and colliders without
// testing each one first.
void setButtonEnabled(const Ref<Button>& b, bool on) {
    if (Button* button = b.get()) button->setEnabled(on);
}
void setColliderEnabled(const Ref<Collider2D>& c, bool on) {
    if (Collider2D* collider = c.get()) collider->setEnabled(on);
}
}  // namespace

// ---------------------------------------------------------------- choosing a kind

void BuildStageScript::chooseSlope() { chooseKind(slopesAmount, &BuildStageScript::slopeChosen, slopeButton, false); }
void BuildStageScript::chooseJumper() { chooseKind(jumpersAmount, &BuildStageScript::jumperChosen, jumperButton, false); }
void BuildStageScript::choosePortal() { chooseKind(portalsAmount, &BuildStageScript::portalChosen, portalButton, true); }
void BuildStageScript::chooseBooster() { chooseKind(boostersAmount, &BuildStageScript::boosterChosen, boosterButton, false); }
void BuildStageScript::chooseGravityPlatform() { chooseKind(gravsAmount, &BuildStageScript::gravChosen, gravButton, false); }

// Takes the flag as a pointer to member, so one body serves five kinds. An empty stock returns
// before anything changes: the previous choice, its tint and the erase mode all stay as they were.
void BuildStageScript::chooseKind(int count, bool BuildStageScript::*flag, const Ref<SceneObject>& button,
                                  bool portal) {
    if (count <= 0) return;
    playIfSet(clickSound);
    // These stay off between the choice and the next press; startPlacingMode switches them on
    // again for the press after that.
    setShown(noBuildColliders, false);
    setColliderEnabled(tilemapCol, false);
    if (portal) {
        setShown(portalNotAllowedZones, false);
        setShown(portalGrid, false);
    }
    erasing = false;
    // At most one kind flag may be true, because placeObjects takes the first one it finds set.
    // Clearing all five before setting one keeps that so.
    slopeChosen = jumperChosen = portalChosen = boosterChosen = gravChosen = false;
    this->*flag = true;
    // The buttons are told apart by address, so the caller must pass the member itself; a copy of
    // the reference would match none of them and be whitened as well.
    for (auto* other : {&slopeButton, &jumperButton, &portalButton, &boosterButton, &gravButton, &eraserButton})
        if (other != &button) tintSprite(*other, Color::white());
    tintSprite(button, Color::green());
    anyKindChosen = true;
}

// ---------------------------------------------------------------- the placing step

void BuildStageScript::placeObjects() {
    // The state is read before anything is placed, because placing resets tapCounter and changes
    // the list. The feedback at the end needs the values as they stood when the press arrived.
    const bool pressed = input().pointerPressed();
    const bool placing = tapCounter == 1;
    const size_t listedBefore = occupiedCells.size();
    const Vec3 pressedAt = pressed ? pointerWorldPoint() : Vec3{};
    // A press the player could not have made on the grid they see (a replay's point far outside
    // the level) is answered as a press on the map: nothing is placed there.
    const bool offGrid = pressed && placing && !pointerOnVisibleGrid();
    if (pressed && !mapTouch && !offGrid) {
        // The first press after choosing only opens the placing mode and places nothing, wherever
        // it lands. The second press, with tapCounter at 1, is the one that places.
        if (tapCounter != 1) {
            startPlacingMode();
        } else if (slopeChosen) {
            placeSingle(kSlope, slopesAmount, &BuildStageScript::slopeChosen, slopeButton, slopesText, slopeImage, placedSlope);
        } else if (jumperChosen) {
            placeSingle(kJumper, jumpersAmount, &BuildStageScript::jumperChosen, jumperButton, jumpersText, jumperImage,
                        placedJumper);
        } else if (boosterChosen) {
            placeSingle(kBooster, boostersAmount, &BuildStageScript::boosterChosen, boosterButton, boostersText,
                        boosterImage, placedBooster);
        } else if (gravChosen) {
            placeSingle(kGrav, gravsAmount, &BuildStageScript::gravChosen, gravButton, gravsText, gravImage, placedGrav);
        } else if (portalChosen) {
            if (!placingSecondPortal) placeFirstPortal();
            else placeSecondPortal();
        }
    }
    // This branch excludes the one above, so tapCounter still has the value it had on entry. A map
    // press before the placing mode has begun therefore gets no answer here.
    if (pressed && (mapTouch || offGrid) && tapCounter == 1) start(redBuild());
    // The finger covers the cell it pressed: the marker shows afterwards what became of it.
    if (pressed && placing && !offGrid) {
        // Growth of the list is the test for success. A kept object or first portal adds one entry
        // and a refused one adds none. A refused second portal even leaves the list one shorter,
        // since the first portal's entry goes with it, and that also counts as refused.
        const bool listed = occupiedCells.size() > listedBefore;
        const Vec3 cell{cellCentre(pressedAt.x), cellCentre(pressedAt.y), kBuildZ};
        noteFeedback(listed ? CellFeedback::Outcome::Placed : CellFeedback::Outcome::Refused, cell);
        if (listed) feel(Feel::Placed);
    }
}

void BuildStageScript::startPlacingMode() {
    playIfSet(clickSound);
    if (slopeChosen) setShown(slopeImage, true);
    if (jumperChosen) setShown(jumperImage, true);
    if (boosterChosen) setShown(boosterImage, true);
    if (gravChosen) setShown(gravImage, true);
    // Portals have their own grid and forbidden zones, so they show those in place of the common
    // build grid. endPortalPlacing hides all of them again.
    if (portalChosen) {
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
    setShown(inventory, false);
    setShown(startButton, false);
    setShown(inventoryButton, true);
    // Marks the mode as open, so the next press places. placeSingle and endPortalPlacing set it
    // back to 0.
    tapCounter = 1;
}

// ---------------------------------------------------------------- single objects

void BuildStageScript::placeSingle(int templateIndex, int& count, bool BuildStageScript::*flag,
                                   const Ref<SceneObject>& button, const Ref<Text>& counterText,
                                   const Ref<SceneObject>& indicator, Ref<SceneObject>& created) {
    // The mode ends after this one press whether the object is kept, refused or could not be
    // created, so the player must choose a kind again for the next one. Stock and list change only
    // when an object was created and its cell was free.
    playIfSet(clickSound);
    SceneObject* obj = createBuildObject(templateIndex, pointerWorldPoint());
    created = obj;
    if (obj) {
        // restoreSingle sets the same two scales on a restored object; change them together, or a
        // build will look different after it is reloaded.
        if (templateIndex == kBooster) obj->transform().setLocalScale({0.8f, 0.8f, 1.0f});
        if (templateIndex == kGrav) obj->transform().setLocalScale({1.0f, 1.0f, 1.0f});
        obj->setParent(buildObjectsParent.get());
        const Vec3 at = obj->transform().position();
        roundPosY = cellCentre(at.y);
        roundPosX = cellCentre(at.x);
        const Vec3 cell{roundPosX, roundPosY, kBuildZ};
        obj->transform().setPosition(cell);

        // The new entry goes in before the search, yet cannot match itself: occupiedAt looks only
        // at the first occupiedCount entries, and that number has not been raised yet.
        occupiedCells.push_back(cell);
        bool kept = true;
        if (occupiedAt(cell) >= 0) {
            // A refusal is undone in advance, as the lines below run for both outcomes. With a
            // stock of 3 and two occupied cells, the stock goes to 4 and the count to 1 here, then
            // back to 3 and 2. A kept object ends with a stock of 2 and a count of 3.
            count += 1;
            destroy(obj);
            occupiedCells.pop_back();
            occupiedCount -= 1;
            kept = false;
        }
        occupiedCount += 1;

        tintSprite(button, Color::white());
        if (kept) setSortingOrder(obj, 0);
        count -= 1;
        writeCount(counterText, count);
    }
    tapCounter = 0;
    setShown(indicator, false);
    setShown(collidersToRemove, true);
    setShown(startButton, true);
    anyKindChosen = false;
    setShown(gridBuild, false);
    this->*flag = false;
}

// ---------------------------------------------------------------- portal pairs

void BuildStageScript::placeFirstPortal() {
    // The first portal costs no stock; placeSecondPortal takes the one item once the pair is
    // complete. A refusal here therefore has nothing to give back.
    successPortalBuild = true;
    playIfSet(clickSound);
    SceneObject* portal = createBuildObject(kPortal1, pointerWorldPoint());
    placedPortal = portal;
    SceneObject* pair = portalsParent ? instantiate(portalsParent, Vec3{}, Quat{}) : nullptr;
    portalsParentObject = pair;

    if (!portal || !pair) {
        // Broken level data (reported at set-up): nothing can stand, the press is refused.
        destroy(portal);
        destroy(pair);
        successPortalBuild = false;
    } else {
        // The entry is now in the list but not in occupiedCount, so the search below compares it
        // with the older cells only.
        const Vec3 cell = seatPortal(portal, pair);
        bool listed = true;
        if (occupiedAt(cell) >= 0) {
            destroy(portal);
            destroy(pair);
            portalsDestroyed = true;
            occupiedCells.pop_back();
            listed = false;
            successPortalBuild = false;
        }
        occupiedCount = static_cast<int>(occupiedCells.size());

        // No first portal in the top-left corner of the map.
        if (roundPosX <= -6.5f && roundPosY >= 2.5f) {
            // The limits are inclusive: a cell at x -6.5, y 2.5 is refused, while the same column
            // at y 1.5 is accepted. wouldRefuse repeats these numbers and must agree with them.
            successPortalBuild = false;
            destroy(portal);
            destroy(pair);
            // If the cell was also taken, its entry has already been removed; popping again would
            // drop the entry of another object.
            if (listed) {
                occupiedCells.pop_back();
                occupiedCount = static_cast<int>(occupiedCells.size());
            }
        }
    }

    tintSprite(portalButton, Color::white());
    if (successPortalBuild) setSortingOrder(portal, 0);

    if (successPortalBuild) {
        // The inventory button would end the pair half-built.
        setButtonEnabled(inventoryButtonWidget, false);
        // tapCounter stays at 1 and portalChosen stays set, so the next press goes straight to
        // placeSecondPortal.
        placingSecondPortal = true;
    } else {
        setButtonEnabled(inventoryButtonWidget, true);
        endPortalPlacing();
        portalsDestroyed = true;
    }
}

// Puts the portal under the pair and the pair under the build parent, so a pair is one child there
// but two list entries. The caller must bring occupiedCount up to date after its search for a
// clash. roundPosX and roundPosY keep the cell for the corner test in placeFirstPortal.
Vec3 BuildStageScript::seatPortal(SceneObject* portal, SceneObject* pair) {
    pair->setParent(buildObjectsParent.get());
    portal->setParent(pair);
    const Vec3 at = portal->transform().position();
    roundPosY = cellCentre(at.y);
    roundPosX = cellCentre(at.x);
    const Vec3 cell{roundPosX, roundPosY, kBuildZ};
    portal->transform().setPosition(cell);
    occupiedCells.push_back(cell);
    return cell;
}

void BuildStageScript::placeSecondPortal() {
    successPortalBuild = true;
    playIfSet(clickSound);
    portalsDestroyed = false;
    SceneObject* portal = createBuildObject(kPortal2, pointerWorldPoint());
    placedSecondPortal = portal;
    SceneObject* pair = portalsParentObject.get();

    if (!portal || !pair) {
        // Broken level data: the half-built pair goes, as if the second portal had been refused.
        destroy(portal);
        destroy(pair);
        // The last entry is the first portal's, provided list and count agree; otherwise neither
        // is touched.
        if (occupiedCount > 0 && static_cast<int>(occupiedCells.size()) == occupiedCount) {
            occupiedCells.pop_back();
            occupiedCount -= 1;
        }
        portalsDestroyed = true;
    } else {
        const Vec3 cell = seatPortal(portal, pair);
        // The first portal is already counted, so a second one pressed onto the same cell is a
        // clash too and costs the player the whole pair.
        if (occupiedAt(cell) >= 0) {
            destroy(pair);  // with both portals
            // With two slopes and the first portal, occupiedCount is 3 and the list holds 4. Index
            // 2 goes here and the count drops to 2, rises to 3 below, and the last block removes
            // the second portal's entry. List and count both end at 2, just the slopes.
            occupiedCells.erase(occupiedCells.begin() + (occupiedCount - 1));  // the first portal's entry
            occupiedCount -= 1;
            portalsDestroyed = true;
        }
        occupiedCount += 1;

        tintSprite(portalButton, Color::white());
        if (!portalsDestroyed) setSortingOrder(portal, 0);
        if (portalsDestroyed) {
            occupiedCells.pop_back();  // the second portal's entry
            occupiedCount -= 1;
        }
    }

    setButtonEnabled(inventoryButtonWidget, true);
    // Only a complete pair is paid for; after a refusal the stock is unchanged and the player may
    // choose portals again.
    if (!portalsDestroyed) portalsAmount -= 1;
    writeCount(portalsText, portalsAmount);
    endPortalPlacing();
}

// Shared end of both portal steps, for success and refusal alike. It leaves the inventory button
// to the callers, which must enable it again themselves.
void BuildStageScript::endPortalPlacing() {
    tapCounter = 0;
    setShown(portalImage, false);
    setShown(collidersToRemove, true);
    setShown(startButton, true);
    setShown(portalGrid, false);
    setShown(portalNotAllowedZones, false);
    setShown(gridBuild, false);
    anyKindChosen = false;
    portalChosen = false;
    placingSecondPortal = false;
}

// ---------------------------------------------------------------- the erase

void BuildStageScript::eraseBuild() {
    playIfSet(clickSound);
    // A stock of 0 means a standing pair only if the level did not start with 0; restorePair
    // clears portalsZeroOnStart for the same reason.
    if (portalsAmount == 0 && !portalsZeroOnStart) {
        // The pair stands: two entries in the list, but one child of the parent.
        destroy(portalsParentObject.get());
        // Turns the number of entries into the number of children. Two slopes and a pair make 4
        // entries but 3 children, so the loop below visits indexes 2, 1 and 0.
        occupiedCount -= 1;
    }
    // Destruction waits for the end of the frame, so the indexes stay valid while walking back.
    SceneObject* parent = buildObjectsParentObject.get();
    while (occupiedCount > 0) {
        occupiedCount -= 1;
        if (parent) destroy(parent->child(occupiedCount));
    }
    occupiedCells.clear();
    occupiedCount = 0;

    // The stock is reset to its starting values instead of being counted back up, which also
    // returns what a restored build had used.
    slopesAmount = startSlopes;
    jumpersAmount = startJumpers;
    portalsAmount = startPortals;
    boostersAmount = startBoosters;
    gravsAmount = startGravs;

    for (auto* button : {&gravButton, &slopeButton, &portalButton, &jumperButton, &boosterButton}) tintSprite(*button, Color::white());
    writeCount(portalsText, portalsAmount);
    writeCount(slopesText, slopesAmount);
    writeCount(jumpersText, jumpersAmount);
    writeCount(boostersText, boostersAmount);
    writeCount(gravsText, gravsAmount);
}

// ---------------------------------------------------------------- helpers

int BuildStageScript::occupiedAt(Vec3 cell) const {
    // Entries past occupiedCount are left out on purpose: the placing methods push a cell first
    // and then ask whether it was taken. The smaller of the two numbers keeps the index inside the
    // list.
    const int end = std::min(occupiedCount, static_cast<int>(occupiedCells.size()));
    for (int k = 0; k < end; ++k)
        if (buildgrid::sameCell(occupiedCells[k], cell)) return k;
    return -1;
}

// Returns null for an index outside the templates or an empty template, and callers must handle
// that. Parent, cell and list entry are left to them.
SceneObject* BuildStageScript::createBuildObject(int templateIndex, Vec3 at) {
    if (templateIndex < 0 || templateIndex >= static_cast<int>(buildTemplates.size())) return nullptr;
    const Prefab& p = buildTemplates[templateIndex];
    SceneObject* obj = p ? instantiate(p, at, Quat{}) : nullptr;
    // A template cannot name the level's characters (the unchosen five are gone before anything is
    // placed), so a booster that came without them gets the controller's list before its first frame.
    if (obj && templateIndex == kBooster)
        for (SpeedBooster* booster : obj->getComponentsInChildren<SpeedBooster>(true))
            if (booster->playerSkins.empty()) booster->playerSkins = playerSkins;
    return obj;
}

bool BuildStageScript::pointerOnVisibleGrid() const {
    Camera* cam = Camera::main();
    // Without a camera no press counts as on the grid, so placeObjects refuses it before the
    // fallback origin of pointerWorldPoint could be used as a cell.
    if (!cam) return false;
    const Screen& screen = engine().screen();
    // Two opposite screen corners give the visible rectangle. The comparisons take the smaller and
    // larger of each coordinate, so it does not matter which corner is which.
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
