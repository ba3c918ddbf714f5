#include "build/DeleteObjects.h"

#include "build/BuildStageScript.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(DeleteObjects) {
    t.field("buildStageObject", &DeleteObjects::buildStageObject);
    t.field("buildStageScr", &DeleteObjects::buildStageScr);
    t.op("update", &DeleteObjects::update);
}

void DeleteObjects::onStart() {
    if (SceneObject* o = buildStageObject.get()) buildStageScr = o->getComponent<BuildStageScript>();
}

void DeleteObjects::update() {
    BuildStageScript* controller = buildStageScr.get();
    if (controller && controller->eraserBool) destroy(&object());
}

}  // namespace gr
