/*
 * Turns a back press into one click on a screen's own button. Each BackButton asks the engine for
 * BackButtonSystem when it is created. That system's pointer step searches the active scene, then
 * the kept one, for the first BackButton whose clickable() gives a Button, and clicks it.
 */
#include "platform/ui/BackButton.h"

#include "platform/ads/OfflineAds.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/TypeBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace gr {

GR_REGISTER(BackButton) {}

namespace {

bool adShowing(Engine& e) {
    auto* host = e.findSystem<AdsHost>();
    OfflineAds* off = host ? host->offline() : nullptr;
    return off && off->showing();
}

Button* firstClickable(const Scene& scene) {
    Button* found = nullptr;
    scene.forEachObject([&](SceneObject& o) {
        // The walk goes on after a hit, so the remaining visits return at once and the first match
        // stands.
        if (found) return;
        for (BackButton* b : o.getComponents<BackButton>())
            if (Button* target = b->clickable()) {
                found = target;
                return;
            }
    });
    return found;
}

}  // namespace

void BackButton::onCreated() { engine().system<BackButtonSystem>(); }

Button* BackButton::clickable() const {
    if (!isActiveAndEnabled() || object().destroying()) return nullptr;
    // A Button that is itself interactable is still passed over when a CanvasGroup on or above its
    // object is not.
    for (Button* b : object().getComponents<Button>())
        if (b->enabled() && b->interactable() && groupStateOf(object()).interactable) return b;
    return nullptr;
}

void BackButtonSystem::onPointer(Engine& e) {
    if (!e.input().backPressed() || adShowing(e)) return;
    // Chosen before anything is clicked: the click may show another back button (pause opens the
    // panel with resume), which must wait for the next press.
    Button* target = firstClickable(e.scene());
    if (!target) target = firstClickable(e.keptScene());
    if (target) target->click();
}

}  // namespace gr
