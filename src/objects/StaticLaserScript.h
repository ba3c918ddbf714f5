#pragma once
// A static laser: a gun that never turns and fires shots at a fixed target on a fixed rhythm
// while the character is in play and alive.
#include "objects/Gun.h"

namespace gr {

/// On the laser object (tagged "Gun"; its first child is its explosion object). Owned by that
/// SceneObject; the engine calls onStart and onPhysicsStep on the game thread. Its `shootSound` is
/// kept for the level designer: the laser plays no sound of its own. The shot template's root
/// carries LaserBullet. Its charge bool is "StaticLaserAnimBool"; it needs no recovery.
class StaticLaserScript : public Gun {
public:
    StaticLaserScript();

    /// Shots fly from the laser's centre towards this object's position.
    Ref<SceneObject> shootTarget;

    /// Fires one shot at `shootTarget`; the laser never turns.
    void Shoot() override;
};

}  // namespace gr
