#pragma once
// A level button that is not usable yet (or any more) is switched off and shown gray, so the player
// sees at a glance which of a panel's buttons answer.
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace gr {

/// Switches the Button on `button` on (white) or off (gray); a null object does nothing.
inline void setButtonUsable(SceneObject* button, bool usable) {
    if (!button) return;
    if (Button* b = button->getComponent<Button>()) b->setEnabled(usable);
    if (Image* i = button->getComponent<Image>()) i->setColor(usable ? Color::white() : Color{0.5f, 0.5f, 0.5f, 1.0f});
}

/// Whether the Button on `button` answers now (switched on and on screen).
inline bool buttonUsable(const SceneObject* button) {
    const Button* b = button ? button->getComponent<Button>() : nullptr;
    return b && b->enabled();
}

}  // namespace gr
