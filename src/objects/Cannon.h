#pragma once
// A cannon: turns towards the character and fires bullets at it on a fixed rhythm while the
// character is in play and alive.
#include "objects/Gun.h"

namespace gr {

/// On the cannon object (tagged "Gun"; its first child is its explosion object). Owned by that
/// SceneObject; the engine calls onStart and onPhysicsStep on the game thread. `shootSound` plays
/// at every shot; the bullet template's root carries Bullet. Its charge bool is "CannonAnimBool".
class Cannon : public Gun {
public:
    Cannon();

    /// Turning rate: rotation blend factor per second.
    float rotationSpeed = 0;
    /// Character position minus cannon position, as of the last physics step.
    Vec3 diff;
    /// Direction angle of `diff` in radians, as of the last physics step.
    float aimAngle = 0;
    /// Muzzle effect, active from a shot to the end of its cycle.
    Ref<SceneObject> laserParticles;
    /// Level data: shown at each burst of this gun's bullets while the character runs (a camera
    /// shake, say); empty for none.
    Ref<SceneObject> burstShake;

    /// Fires one bullet at the character.
    void Shoot() override;

protected:
    /// Trigger mode for the collider, and a turn towards the character.
    void aimAt(SceneObject& character) override;
    /// The muzzle effect goes off.
    void recovered() override;
};

}  // namespace gr
