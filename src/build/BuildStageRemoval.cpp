// Taking back one placed object: the undo button removes the one placed last, a long press on a
// placed object removes just that one. Either way the build, the occupied-cell list and the counts
// end as if the object had never been placed, so the erase and the saved build see nothing of it.
#include "build/BuildGrid.h"
#include "build/BuildStageScript.h"
#include "build/BuildStageUtil.h"
#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiSystem.h"

namespace gr {
using namespace buildstage;
using buildgrid::cellCentre;
using buildgrid::kBuildZ;

namespace {
Vec3 cellOf(Vec3 point) { return {cellCentre(point.x), cellCentre(point.y), kBuildZ}; }

bool isSingleKind(const std::string& tag) {
    return tag == "Slope" || tag == "Jumper" || tag == "Booster" || tag == "GravityPlatform";
}
}  // namespace

void BuildStageScript::undoLast() {
    // Half a pair is not a placed object yet; the inventory (and its undo) is closed meanwhile.
    if (placingSecondPortal) return;
    SceneObject* parent = buildObjectsParent.get();
    SceneObject* last = nullptr;
    if (parent)
        for (SceneObject* child : parent->children())
            if (!child->destroying()) last = child;
    if (!last) {
        playIfSet(errorSound);
        return;
    }
    playIfSet(clickSound);
    removePlaced(*last);
}

SceneObject* BuildStageScript::placedAt(Vec3 point) const {
    SceneObject* parent = buildObjectsParent.get();
    if (!parent) return nullptr;
    const Vec3 cell = cellOf(point);
    for (SceneObject* child : parent->children()) {
        if (child->destroying()) continue;
        if (isSingleKind(child->tag)) {
            if (buildgrid::sameCell(child->transform().position(), cell)) return child;
        } else {
            for (SceneObject* portal : child->children())
                if (buildgrid::sameCell(portal->transform().position(), cell)) return child;
        }
    }
    return nullptr;
}

bool BuildStageScript::removePlaced(SceneObject& placed) {
    SceneObject* parent = buildObjectsParent.get();
    if (!parent || placed.parent() != parent || placed.destroying()) return false;

    int* count = &portalsAmount;
    const Ref<Text>* counter = &portalsText;
    const Ref<SceneObject>* button = &portalButton;
    std::vector<Vec3> cells;
    const std::string& tag = placed.tag;
    if (isSingleKind(tag)) {
        if (tag == "Slope") count = &slopesAmount, counter = &slopesText, button = &slopeButton;
        else if (tag == "Jumper") count = &jumpersAmount, counter = &jumpersText, button = &jumperButton;
        else if (tag == "Booster") count = &boostersAmount, counter = &boostersText, button = &boosterButton;
        else count = &gravsAmount, counter = &gravsText, button = &gravButton;
        cells.push_back(placed.transform().position());
    } else {
        for (SceneObject* portal : placed.children()) cells.push_back(portal->transform().position());
        if (portalsParentObject.get() == &placed) portalsParentObject = Ref<SceneObject>();
    }

    for (const Vec3& cell : cells)
        for (size_t k = 0; k < occupiedCells.size(); ++k)
            if (buildgrid::sameCell(occupiedCells[k], cell)) {
                occupiedCells.erase(occupiedCells.begin() + static_cast<long>(k));
                break;
            }
    occupiedCount = static_cast<int>(occupiedCells.size());

    // Out of the build at once: the erase and the save walk the build parent's children by index
    // within the same frame.
    placed.setParent(nullptr);
    destroy(&placed);

    // An exhausted kind's button keeps its grey until something paints it; it is usable again.
    if (*count <= 0) tintSprite(*button, Color::white());
    *count += 1;
    writeCount(*counter, *count);
    return true;
}

void BuildStageScript::watchLongPress() {
    Input& in = input();
    if (in.pointerPressed()) {
        // Only a press outside the placing mode (a press with a kind chosen starts or uses that
        // mode), on the level rather than on a button or panel, and not while paused.
        bool overUi = false;
        if (UiSystem* ui = engine().findSystem<UiSystem>()) overUi = ui->pressOverUi();
        longPressArmed_ = !anyKindChosen && !placingSecondPortal && !overUi && gameTime().timeScale() > 0;
        longPressStart_ = gameTime().time();
        longPressCell_ = cellOf(pointerWorldPoint());
        return;
    }
    if (!longPressArmed_) return;
    if (!in.pointerHeld() || anyKindChosen || !buildgrid::sameCell(cellOf(pointerWorldPoint()), longPressCell_)) {
        longPressArmed_ = false;  // lifted, moved off the cell, or a kind was chosen meanwhile
        return;
    }
    if (gameTime().time() - longPressStart_ + 1e-6 < removePressSeconds) return;
    longPressArmed_ = false;
    if (SceneObject* placed = placedAt(longPressCell_)) {
        playIfSet(removeSound);
        removePlaced(*placed);
        noteFeedback(CellFeedback::Outcome::Removed, longPressCell_);
    }
}

bool BuildStageScript::wouldRefuse(Vec3 point) const {
    const Vec3 cell = cellOf(point);
    for (const Vec3& taken : occupiedCells)
        if (buildgrid::sameCell(taken, cell)) return true;
    if (portalChosen && !placingSecondPortal && cell.x <= -6.5f && cell.y >= 2.5f) return true;
    // A press on the map itself, or on a collider that passes its presses to the map, is refused.
    std::vector<Collider2D*> hits;
    const Vec2 p{point.x, point.y};
    physics::overlapAreaAll(p - Vec2{0.001f, 0.001f}, p + Vec2{0.001f, 0.001f}, kAllLayers, hits);
    for (Collider2D* c : hits)
        if (&c->object() == &object() || c->pressTarget() == &object()) return true;
    return false;
}

void BuildStageScript::noteFeedback(CellFeedback::Outcome outcome, Vec3 cell) {
    lastFeedback.outcome = outcome;
    lastFeedback.cell = cell;
    lastFeedback.serial += 1;
}

}  // namespace gr
