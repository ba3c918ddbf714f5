#pragma once
// A jumper's animation while the character stands on it (solid contacts only).
#include "objects/ContactAnimation.h"

namespace gr {

/// "JumperAnimBool" on the object's animator; see ContactAnimation.
class JumperAnimation : public ContactAnimation {
public:
    JumperAnimation() : ContactAnimation({"JumperAnimBool", Touch::Solid, false}) {}
};

}  // namespace gr
