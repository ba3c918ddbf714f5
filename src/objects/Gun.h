#pragma once
// What a cannon and a static laser have in common: the character of the stored skin, a firing
// cycle that runs while that character is in play and alive (a wait, a charge shown by an animator
// bool, the shot, a recovery), and a shot made from a template at the fire point and sent along a
// direction.
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Template.h"

namespace gr {

class Animator;
class AudioSource;
class BoxCollider2D;
class Projectile;

/// Base of Cannon and StaticLaserScript; never placed on its own. On the gun object (tagged "Gun";
/// its first child is its explosion object). Owned by that SceneObject; the engine calls onStart
/// and onPhysicsStep on the game thread.
class Gun : public Behaviour {
public:
    /// The character of the stored skin: `playerSkins[skin]`, taken before the first frame.
    Ref<SceneObject> player;
    /// The shot template; its root carries the gun's kind of Projectile.
    Prefab pfBullet;
    Ref<AudioSource> shootSound;
    /// No firing cycle runs and a new one may start.
    bool shootBool = false;
    /// Pause in seconds at the start of every firing cycle.
    float shootDeltaTime = 0;
    /// Shots appear at its world position.
    Ref<SceneObject> firePoint;
    /// The character object of every skin, by skin index.
    std::vector<Ref<SceneObject>> playerSkins;
    /// The gun's animator, whose charge bool is on from the end of the pause to the shot.
    Ref<Animator> chargeAnimation;
    /// The gun's own collider, switched to trigger mode during play.
    Ref<BoxCollider2D> ownCollider;

    /// Seconds from the start of one firing cycle to the start of the next.
    float roundSeconds() const { return shootDeltaTime + rhythm_.charge + rhythm_.recover; }
    /// Fires one shot; called only by the gun's own firing cycle.
    virtual void Shoot() = 0;

    void onStart() override;
    /// While the character is in play: nothing in the build stage; after its death the cycle stops
    /// for good; otherwise the gun's own step, then a new cycle when none runs.
    void onPhysicsStep() override;

protected:
    /// The fixed part of a gun's firing cycle.
    struct Rhythm {
        const char* chargeParameter;  ///< the animator bool of the charge
        float charge;                 ///< seconds from the charge's start to the shot
        float recover;                ///< seconds after the shot before the next cycle may start
    };
    explicit Gun(Rhythm rhythm) : rhythm_(rhythm) {}

    /// The gun's work in a physics step while the character is in play and alive: its collider in
    /// trigger mode (a cannon turns as well).
    virtual void aimAt(SceneObject& character);
    /// After a recovery, as the cycle ends.
    virtual void recovered() {}
    /// Makes a shot from pfBullet at the fire point and sends it along `direction`. The shot's root
    /// must carry P; otherwise an error line naming this gun's object, and no shot. `noun` names
    /// the shot in that line.
    template <class P>
    P* fire(Vec3 direction, const char* noun) {
        SceneObject* made = makeShot(noun);
        P* shot = made ? made->getComponent<P>() : nullptr;
        if (made && !shot) refuseShot(made, typeid(P));
        if (shot) launch(*shot, direction);
        return shot;
    }
    /// The start of this gun's error lines: "object 'name': DataName: ".
    std::string errorPrefix() const;

private:
    SceneObject* makeShot(const char* noun);
    void refuseShot(SceneObject* made, const std::type_info& expected);
    void launch(Projectile& shot, Vec3 direction);
    /// One firing cycle; it ends by setting shootBool again.
    Sequence firingCycle();

    Rhythm rhythm_;
    SequenceHandle cycle_;
};

}  // namespace gr
