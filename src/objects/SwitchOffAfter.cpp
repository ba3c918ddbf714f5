/*
 * Sums the frame times since the object was enabled and deactivates it once they reach the limit;
 * a limit of zero ends it on the first update.
 */
#include "objects/SwitchOffAfter.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(SwitchOffAfter) { t.field("seconds", &SwitchOffAfter::seconds); }

void SwitchOffAfter::onEnabled() { elapsed_ = 0; }

void SwitchOffAfter::onUpdate() {
    elapsed_ += gameTime().deltaTime();
    if (elapsed_ >= seconds) object().setActive(false);
}

}  // namespace gr
