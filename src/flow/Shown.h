#pragma once
// Showing and hiding the menus' objects, which scene data may leave empty.
#include "platform/core/SceneObject.h"

namespace gr {

/// Activates (shown) or deactivates an object given by reference; an empty reference does nothing.
/// Game thread.
inline void setShown(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* x = o.get()) x->setActive(shown);
}

}  // namespace gr
