/*
 * Breaks a light wall in one sequence: a bullet's contact starts WallAnimTiming, which plays the
 * sound, opens the way and starts the animation, then waits and destroys the object. The
 * switched-off collider is what keeps a further bullet from starting the break again.
 */
#include "objects/LightWallAnimation.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER(LightWallAnimation) {
    t.field("glassSound", &LightWallAnimation::glassSound);
    t.field("lightWallAnim", &LightWallAnimation::lightWallAnim);
}

namespace {
// Seconds from the start of the break animation to the removal of the wall.
constexpr float kBreak = 0.667f;
}  // namespace

void LightWallAnimation::onTriggerBegin(const Contact& c) {
    if (!c.other || c.other->tag != "Bullet") return;
    // Once the wall's collider is off it meets nothing more, even a contact begun in the same step.
    if (c.ownCollider && !c.ownCollider->enabled()) return;
    bullet = Ref<SceneObject>(c.other);
    start(WallAnimTiming());
}

Sequence LightWallAnimation::WallAnimTiming() {
    if (AudioSource* sound = glassSound.get()) sound->play();
    if (auto* col = object().getComponent<BoxCollider2D>()) col->setEnabled(false);
    // Only the first child goes now; the root has to last through the wait, since it runs this
    // sequence.
    if (SceneObject* rest = object().child(0)) destroyImmediate(rest);
    if (Animator* anim = lightWallAnim.get()) anim->setBool("WallBreakAnimBool", true);
    co_await seconds(kBreak);
    if (Animator* anim = lightWallAnim.get()) anim->setBool("WallBreakAnimBool", false);
    destroy(&object());
}

}  // namespace gr
