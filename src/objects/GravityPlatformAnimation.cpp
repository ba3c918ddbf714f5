/*
 * Registers the class under the data name "GravAnimScr", with `gravAnimation` filling the
 * inherited `animation` reference.
 */
#include "objects/GravityPlatformAnimation.h"

#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER_AS(GravityPlatformAnimation, "GravAnimScr") { t.field<Ref<Animator>>("gravAnimation", &GravityPlatformAnimation::animation); }

}  // namespace gr
