/*
 * Adds a sound to the shared contact animation: onStart takes the audio source from the portal
 * object and onCountedBegin plays it, while the animator comes from level data.
 */
#include "objects/Portal1Animation.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER_AS(Portal1Animation, "Portal1AnimScr") { t.field<Ref<Animator>>("portal1Animation", &Portal1Animation::animation); }

void Portal1Animation::onStart() { portalSound = Ref<AudioSource>(object().getComponent<AudioSource>()); }

void Portal1Animation::onCountedBegin() {
    if (AudioSource* sound = portalSound.get()) sound->play();
}

}  // namespace gr
