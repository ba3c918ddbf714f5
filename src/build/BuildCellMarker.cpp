#include "build/BuildCellMarker.h"

#include "build/BuildGrid.h"
#include "build/BuildStageScript.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace gr {

GR_REGISTER(BuildCellMarker) {
    t.field("buildStage", &BuildCellMarker::buildStage);
    t.field("hoverColor", &BuildCellMarker::hoverColor);
    t.field("placedColor", &BuildCellMarker::placedColor);
    t.field("refusedColor", &BuildCellMarker::refusedColor);
    t.field("removedColor", &BuildCellMarker::removedColor);
    t.field("flashSeconds", &BuildCellMarker::flashSeconds);
}

void BuildCellMarker::onStart() {
    if (SceneObject* o = buildStage.get()) controller_ = o->getComponent<BuildStageScript>();
    outline_ = object().getComponent<SpriteRenderer>();
    if (!controller_)
        trace().error("scene '" + activeSceneName() + "': object '" + object().name +
                      "': BuildCellMarker: field 'buildStage' names no object with a BuildStageScript");
    if (BuildStageScript* c = controller_.get()) seenSerial_ = c->lastFeedback.serial;
    hide();
}

void BuildCellMarker::onLateUpdate() {
    BuildStageScript* c = controller_.get();
    // The controller switches itself off when play begins; the grid means nothing after that.
    if (!c || !c->isActiveAndEnabled()) {
        hide();
        return;
    }
    const double now = gameTime().unscaledTime();
    if (c->lastFeedback.serial != seenSerial_) {
        seenSerial_ = c->lastFeedback.serial;
        using Outcome = BuildStageScript::CellFeedback::Outcome;
        const Outcome o = c->lastFeedback.outcome;
        flashCell_ = c->lastFeedback.cell;
        flashColor_ = o == Outcome::Placed ? placedColor : o == Outcome::Removed ? removedColor : refusedColor;
        flashUntil_ = now + flashSeconds;
    }
    if (now < flashUntil_) {
        show(flashCell_, flashColor_);
        return;
    }
    // A mouse shows where its press would land before it is pressed; a finger has no such place.
    const Input& in = input();
    // The camera lookup searches the scene, so it is made only while a mouse hovers over the grid.
    Camera* cam = c->tapCounter == 1 && in.pointerHovers() && !in.pointerHeld() ? Camera::main() : nullptr;
    if (cam) {
        const Vec3 at = cam->screenToWorld(in.pointerPosition());
        const Vec3 cell{buildgrid::cellCentre(at.x), buildgrid::cellCentre(at.y), buildgrid::kBuildZ};
        show(cell, c->wouldRefuse(at) ? refusedColor : hoverColor);
        return;
    }
    hide();
}

void BuildCellMarker::show(Vec3 cell, Color color) {
    object().transform().setPosition(cell);
    if (SpriteRenderer* r = outline_.get()) {
        r->setColor(color);
        r->setEnabled(true);
    }
}

void BuildCellMarker::hide() {
    if (SpriteRenderer* r = outline_.get()) r->setEnabled(false);
}

}  // namespace gr
