#pragma once
// A jumper's animation while the character stands on it (solid contacts only).
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;

/// On the object it animates. The engine calls the collision contact hooks on the game thread.
/// "JumperAnimBool" follows the last begin or end of a counted contact (no count of objects inside).
class JumperAnimation : public Behaviour {
public:
    /// The object's animator (level data).
    Ref<Animator> jumperAnimation;

    void onCollisionBegin(const Contact& c) override;
    void onCollisionEnd(const Contact& c) override;
};

}  // namespace gr
