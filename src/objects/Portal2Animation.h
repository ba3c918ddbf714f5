#pragma once
// The second portal's animation while the character or a projectile passes (no sound).
#include "objects/ContactAnimation.h"

namespace gr {

/// "Portal2AnimBool" on the object's animator; see ContactAnimation.
class Portal2Animation : public ContactAnimation {
public:
    Portal2Animation() : ContactAnimation({"Portal2AnimBool", Touch::Trigger, true}) {}
};

}  // namespace gr
