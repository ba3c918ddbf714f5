#pragma once
// A static laser: a gun that never turns and fires shots at a fixed target on a fixed rhythm
// while the character is in play and alive.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Template.h"

namespace gr {

class Animator;
class AudioSource;
class BoxCollider2D;

/// On the laser object (tagged "Gun"; its first child is its explosion object). Owned by that
/// SceneObject; the engine calls onStart and onPhysicsStep on the game thread.
class StaticLaserScript : public Behaviour {
public:
    /// The character of the stored skin; the level's value is replaced before the first frame.
    Ref<SceneObject> player;
    /// The shot template; its root carries LaserBullet.
    Prefab pfBullet;
    /// Shots fly from the laser's centre towards this object's position.
    Ref<SceneObject> shootTarget;
    /// Kept for the level designer; the laser plays no sound of its own.
    Ref<AudioSource> shootSound;
    /// No firing cycle runs and a new one may start.
    bool shootBool = false;
    /// Pause in seconds at the start of every firing cycle.
    float shootDeltaTime = 0;
    /// Seconds from the start of one firing cycle to the start of the next.
    float roundSeconds() const;
    /// The laser's animator ("StaticLaserAnimBool").
    Ref<Animator> laserShootAnimation;
    /// Shots appear at its world position.
    Ref<SceneObject> firePoint;
    /// The laser's own collider, switched to trigger mode during play.
    Ref<BoxCollider2D> laserCollider;
    /// The character object of every skin, by skin index.
    std::vector<Ref<SceneObject>> playerSkins;

    void onStart() override;
    void onPhysicsStep() override;
    /// Fires one shot at `shootTarget`; called only by the laser's own firing cycle.
    void Shoot();

private:
    Sequence shoot();
    SequenceHandle cycle_;
};

}  // namespace gr
