/*
 * Mirrors solid contact with an object tagged "Player" in "JumperAnimBool": on at the begin, off
 * at the end. Only the collision hooks are overridden, so trigger contacts leave the animation as
 * it is.
 */
#include "objects/JumperAnimScr.h"

#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER(JumperAnimScr) { t.field("jumperAnimation", &JumperAnimScr::jumperAnimation); }

namespace {
bool counted(const Contact& c) { return c.other && (c.other->tag == "Player"); }
}  // namespace

void JumperAnimScr::onCollisionBegin(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = jumperAnimation.get()) anim->setBool("JumperAnimBool", true);
}

void JumperAnimScr::onCollisionEnd(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = jumperAnimation.get()) anim->setBool("JumperAnimBool", false);
}

}  // namespace gr
