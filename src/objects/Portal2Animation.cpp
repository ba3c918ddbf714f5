/*
 * Registers the class under the data name "Portal2Anim", with `portal2Animation` filling the
 * inherited `animation` reference.
 */
#include "objects/Portal2Animation.h"

#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER_AS(Portal2Animation, "Portal2Anim") { t.field<Ref<Animator>>("portal2Animation", &Portal2Animation::animation); }

}  // namespace gr
