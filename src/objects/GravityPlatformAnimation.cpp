#include "objects/GravityPlatformAnimation.h"

#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER_AS(GravityPlatformAnimation, "GravAnimScr") { t.field("gravAnimation", &GravityPlatformAnimation::gravAnimation); }

namespace {
bool counted(const Contact& c) { return c.other && (c.other->tag == "Player"); }
}  // namespace

void GravityPlatformAnimation::onTriggerBegin(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = gravAnimation.get()) anim->setBool("GravAnimBool", true);
}

void GravityPlatformAnimation::onTriggerEnd(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = gravAnimation.get()) anim->setBool("GravAnimBool", false);
}

}  // namespace gr
