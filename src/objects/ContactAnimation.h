#pragma once
// What the build objects' animations share: an animator bool that is on while the character (at a
// portal, a projectile too) touches the object, and off once it leaves.
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;

/// Base of the jumper's, gravity platform's and portals' animations; on the object it animates. The
/// engine calls the contact hooks on the game thread. The bool follows the last begin or end of a
/// counted contact (no count of the objects inside), as the animations were drawn for.
class ContactAnimation : public Behaviour {
public:
    /// The object's animator (level data; each build object registers it under its own field name).
    Ref<Animator> animation;

    void onTriggerBegin(const Contact& c) override;
    void onTriggerEnd(const Contact& c) override;
    void onCollisionBegin(const Contact& c) override;
    void onCollisionEnd(const Contact& c) override;

protected:
    /// Which contacts the animation follows: trigger contacts (walk-through objects) or solid ones
    /// (a jumper the character stands on).
    enum class Touch { Trigger, Solid };
    struct Shape {
        const char* parameter;  ///< the animator bool
        Touch touch;
        bool projectilesToo;  ///< "Bullet" contacts count as well as "Player" ones
    };
    explicit ContactAnimation(Shape shape) : shape_(shape) {}
    /// Runs at the begin of a counted contact, before the bool goes on.
    virtual void onCountedBegin() {}

private:
    void follow(const Contact& c, Touch touch, bool begin);
    Shape shape_;
};

}  // namespace gr
