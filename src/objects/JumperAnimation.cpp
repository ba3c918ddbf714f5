/*
 * Registers the class under the data name "JumperAnimScr", with `jumperAnimation` filling the
 * inherited `animation` reference.
 */
#include "objects/JumperAnimation.h"

#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER_AS(JumperAnimation, "JumperAnimScr") { t.field<Ref<Animator>>("jumperAnimation", &JumperAnimation::animation); }

}  // namespace gr
