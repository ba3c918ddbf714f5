/*
 * Plays the portal's sound and switches "Portal1AnimBool" on when something tagged "Player" or
 * "Bullet" enters the trigger, and switches the bool off when it leaves. The sound needs onStart
 * to have run first, since `portalSound` is filled there and not from level data.
 */
#include "objects/Portal1AnimScr.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER(Portal1AnimScr) { t.field("portal1Animation", &Portal1AnimScr::portal1Animation); }

namespace {
bool counted(const Contact& c) { return c.other && (c.other->tag == "Player" || c.other->tag == "Bullet"); }
}  // namespace

void Portal1AnimScr::onStart() { portalSound = Ref<AudioSource>(object().getComponent<AudioSource>()); }

void Portal1AnimScr::onTriggerBegin(const Contact& c) {
    if (!counted(c)) return;
    if (AudioSource* sound = portalSound.get()) sound->play();
    if (Animator* anim = portal1Animation.get()) anim->setBool("Portal1AnimBool", true);
}

void Portal1AnimScr::onTriggerEnd(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = portal1Animation.get()) anim->setBool("Portal1AnimBool", false);
}

}  // namespace gr
