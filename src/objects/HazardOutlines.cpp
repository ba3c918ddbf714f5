#include "objects/HazardOutlines.h"

#include "platform/core/Engine.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/RenderSystem.h"
#include "progress/ComfortSettings.h"

namespace gr {

GR_REGISTER(HazardOutlines) { t.field("tags", &HazardOutlines::tags); }

void HazardOutlines::onCreated() {
    // Read once, as the level starts: a change on the settings page shows from the next level on.
    if (comfortOn(Comfort::HazardOutline)) Engine::current().system<RenderSystem>().setOutlinedTags(tags);
}

}  // namespace gr
