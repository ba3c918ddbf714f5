#pragma once
// A gravity platform's animation while the character touches it.
#include "objects/ContactAnimation.h"

namespace gr {

/// "GravAnimBool" on the object's animator; see ContactAnimation.
class GravityPlatformAnimation : public ContactAnimation {
public:
    GravityPlatformAnimation() : ContactAnimation({"GravAnimBool", Touch::Trigger, false}) {}
};

}  // namespace gr
