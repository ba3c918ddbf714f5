#include "platform/core/Component.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace gr {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (owner_) owner_->scene().runtime().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && alive() && owner_ && owner_->activeInHierarchy() && !owner_->destroying();
}

}  // namespace gr
