#pragma once
// A cannon: turns towards the character and fires bullets at it on a fixed rhythm while the
// character is in play and alive.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Template.h"

namespace gr {

class Animator;
class AudioSource;
class BoxCollider2D;

/// On the cannon object (tagged "Gun"; its first child is its explosion object). Owned by that
/// SceneObject; the engine calls onStart and onPhysicsStep on the game thread.
class Cannon : public Behaviour {
public:
    /// The character of the stored skin: `playerSkins[skin]`, taken before the first frame.
    Ref<SceneObject> player;
    /// Turning rate: rotation blend factor per second.
    float rotationSpeed = 0;
    /// The bullet template; its root carries Bullet.
    Prefab pfBullet;
    /// Played at every shot.
    Ref<AudioSource> shootSound;
    /// Character position minus cannon position, as of the last physics step.
    Vec3 diff;
    /// Direction angle of `diff` in radians, as of the last physics step.
    float aimAngle = 0;
    /// No firing cycle runs and a new one may start.
    bool shootBool = false;
    /// Pause in seconds at the start of every firing cycle.
    float shootDeltaTime = 0;
    /// The cannon's animator ("CannonAnimBool").
    Ref<Animator> gunAnimation;
    /// Bullets appear at its world position.
    Ref<SceneObject> firePoint;
    /// Muzzle effect, active from a shot to the end of its cycle.
    Ref<SceneObject> laserParticles;
    /// The cannon's own collider, switched to trigger mode during play.
    Ref<BoxCollider2D> cannonCollider;
    /// The character object of every skin, by skin index.
    std::vector<Ref<SceneObject>> playerSkins;

    void onStart() override;
    void onPhysicsStep() override;
    /// Fires one bullet at the character; called only by the cannon's own firing cycle.
    void Shoot();

private:
    Sequence shoot();
    SequenceHandle cycle_;
};

}  // namespace gr
