#include "objects/JumperAnimation.h"

#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER_AS(JumperAnimation, "JumperAnimScr") { t.field("jumperAnimation", &JumperAnimation::jumperAnimation); }

namespace {
bool counted(const Contact& c) { return c.other && (c.other->tag == "Player"); }
}  // namespace

void JumperAnimation::onCollisionBegin(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = jumperAnimation.get()) anim->setBool("JumperAnimBool", true);
}

void JumperAnimation::onCollisionEnd(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = jumperAnimation.get()) anim->setBool("JumperAnimBool", false);
}

}  // namespace gr
