#pragma once
// The second portal's animation while the character or a projectile passes (no sound).
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;

/// On the object it animates. The engine calls the trigger contact hooks on the game thread.
/// "Portal2AnimBool" follows the last begin or end of a counted contact (no count of objects inside).
class Portal2Animation : public Behaviour {
public:
    /// The object's animator (level data).
    Ref<Animator> portal2Animation;

    void onTriggerBegin(const Contact& c) override;
    void onTriggerEnd(const Contact& c) override;
};

}  // namespace gr
