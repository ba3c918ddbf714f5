#pragma once
// A gravity platform's animation while the character touches it.
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;

/// On the object it animates. The engine calls the trigger contact hooks on the game thread.
/// "GravAnimBool" follows the last begin or end of a counted contact (no count of objects inside).
class GravityPlatformAnimation : public Behaviour {
public:
    /// The object's animator (level data).
    Ref<Animator> gravAnimation;

    void onTriggerBegin(const Contact& c) override;
    void onTriggerEnd(const Contact& c) override;
};

}  // namespace gr
