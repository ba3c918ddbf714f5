/*
 * Drives a panel's fade and slide from one progress value, 0 to 1, worked out from the time since
 * it was enabled.
 */
#include "flow/PanelEntrance.h"

#include <algorithm>

#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/ui/CanvasGroup.h"

namespace gr {

GR_REGISTER(PanelEntrance) {
    t.field("delay", &PanelEntrance::delay);
    t.field("duration", &PanelEntrance::duration);
    t.field("slider", &PanelEntrance::slider);
    t.field("slideFrom", &PanelEntrance::slideFrom);
}

void PanelEntrance::onEnabled() {
    // The resting place is read only once, because a later enabling could find the slider
    // displaced.
    if (SceneObject* s = slider.get(); s && !restKnown_) {
        rest_ = s->transform().localPosition();
        restKnown_ = true;
    }
    elapsed_ = 0;
    apply(0);
}

void PanelEntrance::onUpdate() {
    elapsed_ += gameTime().deltaTime();
    // With delay 0.4 and duration 0.3, 0.55 seconds gives 0.5; a zero duration jumps straight to 1
    // without dividing.
    const float t = duration > 0 ? (elapsed_ - delay) / duration : (elapsed_ >= delay ? 1.0f : 0.0f);
    apply(std::clamp(t, 0.0f, 1.0f));
}

void PanelEntrance::onDisabled() { apply(1); }

void PanelEntrance::apply(float progress) {
    if (CanvasGroup* g = object().getComponent<CanvasGroup>()) {
        g->setAlpha(progress);
        // Not a single press lands on a panel the player cannot see yet.
        const bool there = progress > 0;
        g->setInteractable(progress >= 1);
        g->setBlocksRaycasts(there);
    }
    if (SceneObject* s = slider.get(); s && restKnown_) {
        // The slide slows towards its end: progress 0.5 leaves a quarter of the offset, so -160
        // becomes -40.
        const float ease = 1 - (1 - progress) * (1 - progress);
        const float k = 1 - ease;
        s->transform().setLocalPosition({rest_.x + slideFrom.x * k, rest_.y + slideFrom.y * k, rest_.z});
    }
}

}  // namespace gr
