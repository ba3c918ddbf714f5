#include "objects/Portal2Animation.h"

#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER_AS(Portal2Animation, "Portal2Anim") { t.field("portal2Animation", &Portal2Animation::portal2Animation); }

namespace {
bool counted(const Contact& c) { return c.other && (c.other->tag == "Player" || c.other->tag == "Bullet"); }
}  // namespace

void Portal2Animation::onTriggerBegin(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = portal2Animation.get()) anim->setBool("Portal2AnimBool", true);
}

void Portal2Animation::onTriggerEnd(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = portal2Animation.get()) anim->setBool("Portal2AnimBool", false);
}

}  // namespace gr
