/*
 * Funnels the four contact hooks into `follow`, which drops contacts of the other touch kind, then
 * uncounted tags, and hands `begin` to the animator as the bool's new value.
 */
#include "objects/ContactAnimation.h"

#include "platform/render/Animator.h"

namespace gr {

void ContactAnimation::onTriggerBegin(const Contact& c) { follow(c, Touch::Trigger, true); }
void ContactAnimation::onTriggerEnd(const Contact& c) { follow(c, Touch::Trigger, false); }
void ContactAnimation::onCollisionBegin(const Contact& c) { follow(c, Touch::Solid, true); }
void ContactAnimation::onCollisionEnd(const Contact& c) { follow(c, Touch::Solid, false); }

void ContactAnimation::follow(const Contact& c, Touch touch, bool begin) {
    if (touch != shape_.touch || !c.other) return;
    const bool counted = c.other->tag == "Player" || (shape_.projectilesToo && c.other->tag == "Bullet");
    if (!counted) return;
    // Kept outside the animator check, so a subclass's work at the begin still runs when no
    // animator is set.
    if (begin) onCountedBegin();
    if (Animator* anim = animation.get()) anim->setBool(shape_.parameter, begin);
}

}  // namespace gr
