#pragma once
// What a cannon bullet and a laser shot have in common: set-up along a direction, straight
// flight, passing through portals, the first 0.02 s in which they spare guns, and destroying a
// gun they hit.
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"

namespace gr {

/// Base of Bullet and LaserBullet; never placed on its own. Lives on a projectile template's root,
/// whose first child holds the sprite and the trigger collider tagged "Bullet". Owned by that
/// SceneObject; hooks and sequences run on the game thread.
class Projectile : public Behaviour {
public:
    /// Unit flight direction, set by Setup.
    Vec3 shootDir;
    /// Flight speed in world units per second (template data).
    float moveSpeed = 0;
    /// The object a portal moves: the projectile's root or its first child (template data).
    Ref<SceneObject> bulletSprite;
    /// Portals may move the projectile.
    bool teleportWaited = true;
    /// True during the first 0.02 s; the projectile cannot destroy a gun meanwhile.
    bool shootBegin = true;

    /// Called by the firing gun right after creating the projectile: stores the direction, points
    /// the projectile's +y along it and schedules its removal 5 s later.
    void Setup(Vec3 dir);
    /// The sequence that ends the first 0.02 s. The firing gun starts it, so it belongs to the gun;
    /// it only touches the projectile if the projectile still exists.
    Sequence beginShooting();
    /// Direction angle of `dir` in degrees, 0 (inclusive) to 360 (exclusive).
    static float GetAngleFromVectorFloat(Vec3 dir);

    /// Straight flight, every frame.
    void onUpdate() override;
    /// Leaving a portal lets portals move the projectile again 0.01 s later.
    void onTriggerEnd(const Contact& c) override;

protected:
    /// Moves `bulletSprite` onto the active object tagged `destinationTag`, if there is one.
    void moveThroughPortal(const char* destinationTag);
    /// A trigger contact begun by a collider of ours that has been switched off meanwhile (in the
    /// same physics step) is stale: once its collider is off the projectile meets nothing.
    static bool fromSwitchedOffCollider(const Contact& c);
    /// Destroying a gun: hides it, shows its explosion object, makes the projectile invisible and
    /// intangible, and after 0.417 s removes both.
    Sequence laserDestruction(Ref<SceneObject> laser, Ref<SceneObject> explosionObject, Ref<SceneObject> bullet);
    /// Switches off the collider and hides the sprite of the projectile's first child.
    static void hideBody(SceneObject* projectileRoot);

private:
    Sequence teleportWait();
};

}  // namespace gr
