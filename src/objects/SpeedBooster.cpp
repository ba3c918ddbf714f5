/*
 * Doubles the character's speed factor for a while after each touch. onStart finds the booster's
 * own animator, the character and its effect object, and the contacts rely on these; each contact
 * then runs its own sequence, which doubles the factor, waits and halves it again.
 */
#include "objects/SpeedBooster.h"

#include "objects/CharacterLookup.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"
#include "player/PlayerController.h"
#include "progress/Skins.h"

namespace gr {

GR_REGISTER_AS(SpeedBooster, "SpeedBoosterScr") {
    t.field("boosterAnimation", &SpeedBooster::boosterAnimation);
    t.field("player", &SpeedBooster::player);
    t.field("dashSpeed", &SpeedBooster::dashSpeed);
    t.field("playerSkins", &SpeedBooster::playerSkins).count(kSkinCount);
}

void SpeedBooster::onStart() {
    boosterAnim = Ref<Animator>(object().getComponent<Animator>());
    player = Ref<SceneObject>(characterOfStoredSkin(playerSkins, *this));
    // Without a character the effect stays empty too, and a touch then does no more than trigger
    // the booster's animation.
    SceneObject* character = player.get();
    dashAnimationObject = Ref<SceneObject>(character ? character->child(0) : nullptr);
}

void SpeedBooster::onTriggerBegin(const Contact& c) {
    if (c.other && c.other->tag == "Player") start(waitForDashAnim());
}

Sequence SpeedBooster::waitForDashAnim() {
    if (SceneObject* dash = dashAnimationObject.get()) dash->setActive(true);
    if (Animator* anim = boosterAnim.get()) anim->setTrigger("BoosterAnimTrigger");
    // Doubling and halving a float are exact, so when every dash has ended the factor is back to
    // the skin's own value, however the dashes overlapped.
    if (SceneObject* character = player.get())
        if (auto* controller = character->getComponent<PlayerController>()) controller->boost *= 2.0f;
    // Two touches 0.2 s apart take a factor of 1 to 2 and 4, then back to 2 at 0.5 s and to 1 at
    // 0.7 s.
    co_await seconds(speedBoostTime);
    // Looked up again because the character may have gone during the wait.
    if (SceneObject* character = player.get())
        if (auto* controller = character->getComponent<PlayerController>()) controller->boost *= 0.5f;
    if (SceneObject* dash = dashAnimationObject.get()) dash->setActive(false);
}

}  // namespace gr
