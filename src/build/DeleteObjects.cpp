/*
 * Looks up the build stage controller at start, then destroys its own object when update is called
 * while that controller is erasing.
 */
#include "build/DeleteObjects.h"

#include "build/BuildStageScript.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(DeleteObjects) {
    t.field("buildStageObject", &DeleteObjects::buildStageObject);
    t.op("update", &DeleteObjects::update);
}

void DeleteObjects::onStart() {
    if (SceneObject* o = buildStageObject.get()) buildStage = o->getComponent<BuildStageScript>();
}

void DeleteObjects::update() {
    // Empty if onStart found no controller; the object then stays.
    BuildStageScript* controller = buildStage.get();
    if (controller && controller->erasing) destroy(&object());
}

}  // namespace gr
