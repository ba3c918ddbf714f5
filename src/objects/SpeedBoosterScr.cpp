/*
 * Speeds up the character for a limited time whenever it touches this object. The references are
 * settled once in onStart, and every contact tagged "Player" starts a separate run of
 * waitForDashAnim, whose code before the wait is undone by the code after it, apart from the
 * animation trigger.
 */
#include "objects/SpeedBoosterScr.h"

#include "objects/CharacterLookup.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"
#include "player/PlayerController.h"

namespace gr {

GR_REGISTER(SpeedBoosterScr) {
    t.field("boosterAnimation", &SpeedBoosterScr::boosterAnimation);
    t.field("player", &SpeedBoosterScr::player);
    t.field("dashSpeed", &SpeedBoosterScr::dashSpeed);
    // A value loaded here lasts only until onStart, which puts the character's first child in its
    // place, or nothing when there is no character.
    t.field("dashAnimationObject", &SpeedBoosterScr::dashAnimationObject);
    t.field("playerSkins", &SpeedBoosterScr::playerSkins);
}

void SpeedBoosterScr::onStart() {
    boosterAnim = Ref<Animator>(object().getComponent<Animator>());
    player = Ref<SceneObject>(characterOfStoredSkin(playerSkins, object(), "SpeedBoosterScr"));
    SceneObject* character = player.get();
    dashAnimationObject = Ref<SceneObject>(character ? character->child(0) : nullptr);
}

void SpeedBoosterScr::onTriggerBegin(const Contact& c) {
    if (c.other && c.other->tag == "Player") start(waitForDashAnim());
}

Sequence SpeedBoosterScr::waitForDashAnim() {
    if (SceneObject* dash = dashAnimationObject.get()) dash->setActive(true);
    if (Animator* anim = boosterAnim.get()) anim->setTrigger("BoosterAnimTrigger");
    // Doubling and halving a float are exact, so when every dash has ended the factor is back to
    // the skin's own value, however the dashes overlapped.
    if (SceneObject* character = player.get())
        if (auto* controller = character->getComponent<PlayerController>()) controller->boost *= 2.0f;
    // Overlapping runs multiply: a factor of 1.5 goes to 3 and then 6, and the two endings bring
    // it back through 3 to 1.5.
    co_await seconds(speedBoostTime);
    // No pointer is carried across the wait; each reference is asked again, since its object may
    // be gone by now.
    if (SceneObject* character = player.get())
        if (auto* controller = character->getComponent<PlayerController>()) controller->boost *= 0.5f;
    if (SceneObject* dash = dashAnimationObject.get()) dash->setActive(false);
}

}  // namespace gr
