/*
 * Switches "Portal2AnimBool" on when something tagged "Player" or "Bullet" enters the trigger and
 * off when it leaves. The bool follows the latest such event; the objects inside are not counted.
 */
#include "objects/Portal2Anim.h"

#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER(Portal2Anim) { t.field("portal2Animation", &Portal2Anim::portal2Animation); }

namespace {
bool counted(const Contact& c) { return c.other && (c.other->tag == "Player" || c.other->tag == "Bullet"); }
}  // namespace

void Portal2Anim::onTriggerBegin(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = portal2Animation.get()) anim->setBool("Portal2AnimBool", true);
}

void Portal2Anim::onTriggerEnd(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = portal2Animation.get()) anim->setBool("Portal2AnimBool", false);
}

}  // namespace gr
