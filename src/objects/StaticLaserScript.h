#pragma once
// A static laser: a gun that never turns and fires shots at a fixed target on a fixed rhythm
// while the character is in play and alive.
#include "objects/Gun.h"

namespace gr {

class Animator;
class BoxCollider2D;

/// On the laser object (tagged "Gun"; its first child is its explosion object). Owned by that
/// SceneObject; the engine calls onStart and onPhysicsStep on the game thread. Its `shootSound` is
/// kept for the level designer: the laser plays no sound of its own. The shot template's root
/// carries LaserBullet.
class StaticLaserScript : public Gun {
public:
    /// Shots fly from the laser's centre towards this object's position.
    Ref<SceneObject> shootTarget;
    /// The laser's animator ("StaticLaserAnimBool").
    Ref<Animator> laserShootAnimation;
    /// The laser's own collider, switched to trigger mode during play.
    Ref<BoxCollider2D> laserCollider;

    /// Fires one shot at `shootTarget`; called only by the laser's own firing cycle.
    void Shoot();

    float roundSeconds() const override;

protected:
    /// Trigger mode for the collider; the laser never turns.
    void aimAt(SceneObject& character) override;
    Sequence firingCycle() override;
};

}  // namespace gr
