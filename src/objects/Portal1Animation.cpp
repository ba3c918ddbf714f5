#include "objects/Portal1Animation.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER_AS(Portal1Animation, "Portal1AnimScr") { t.field("portal1Animation", &Portal1Animation::portal1Animation); }

namespace {
bool counted(const Contact& c) { return c.other && (c.other->tag == "Player" || c.other->tag == "Bullet"); }
}  // namespace

void Portal1Animation::onStart() { portalSound = Ref<AudioSource>(object().getComponent<AudioSource>()); }

void Portal1Animation::onTriggerBegin(const Contact& c) {
    if (!counted(c)) return;
    if (AudioSource* sound = portalSound.get()) sound->play();
    if (Animator* anim = portal1Animation.get()) anim->setBool("Portal1AnimBool", true);
}

void Portal1Animation::onTriggerEnd(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = portal1Animation.get()) anim->setBool("Portal1AnimBool", false);
}

}  // namespace gr
