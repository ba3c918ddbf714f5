#pragma once
// What a cannon and a static laser have in common: the character of the stored skin, a firing
// cycle that runs while that character is in play and alive, and a shot made from a template at
// the fire point and sent along a direction.
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Template.h"

namespace gr {

class AudioSource;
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

    /// Seconds from the start of one firing cycle to the start of the next.
    virtual float roundSeconds() const = 0;

    void onStart() override;
    /// While the character is in play: nothing in the build stage; after its death the cycle stops
    /// for good; otherwise the gun's own step, then a new cycle when none runs.
    void onPhysicsStep() override;

protected:
    /// The gun's work in a physics step while the character is in play and alive.
    virtual void aimAt(SceneObject& character) = 0;
    /// One firing cycle; it ends by setting shootBool again.
    virtual Sequence firingCycle() = 0;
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
    SequenceHandle cycle_;
};

}  // namespace gr
