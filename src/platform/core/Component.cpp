/*
 * Flips a component's enabled flag and notifies the runtime only when the value changes and an
 * owner exists.
 */
#include "platform/core/Component.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace gr {

Component::~Component() = default;

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (owner_) owner_->scene().runtime().componentEnabledChanged(*this);
}

}  // namespace gr
