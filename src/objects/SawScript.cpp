#include "objects/SawScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER(SawScript) {
    t.field("sawSpeedX", &SawScript::sawSpeedX);
    t.field("sawSpeedY", &SawScript::sawSpeedY);
    t.field("sawRb", &SawScript::sawBody);
    t.field("fHorDamping", &SawScript::horizontalDamping);
    t.field("sawColSound", &SawScript::turnSound);
}

void SawScript::onStart() {
    sawAnimator = Ref<Animator>(object().getComponent<Animator>());
    if (Animator* anim = sawAnimator.get()) anim->setEnabled(true);
    if (!sawBody) trace().error("object '" + object().name + "': SawScript: field 'sawRb' is empty");
}

void SawScript::onUpdate() {
    // Set anew every frame, so gravity or a push never bends the saw's line for longer than a frame.
    if (Rigidbody2D* rb = sawBody.get()) rb->setVelocity({sawSpeedX, sawSpeedY});
}

void SawScript::onTriggerBegin(const Contact& c) {
    if (!c.other) return;
    const std::string& tag = c.other->tag;
    if (tag != "Slope" && tag != "Map") return;
    // Both components: the saw goes back along the line it came.
    sawSpeedX = -sawSpeedX;
    sawSpeedY = -sawSpeedY;
    animDir = -animDir;
    if (Animator* anim = sawAnimator.get()) anim->setFloat("direction", animDir);
    if (AudioSource* sound = turnSound.get()) sound->play();
}

}  // namespace gr
