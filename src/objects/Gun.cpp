/*
 * Runs a gun's fire loop. onStart picks the character and raises `shootBool`; each physics step
 * with a living character aims, then starts firingCycle if the flag is up, and the cycle keeps it
 * down until its own end. The `fire` template chains makeShot with launch, or with refuseShot when
 * the made object lacks the expected component.
 */
#include "objects/Gun.h"

#include "objects/CharacterLookup.h"
#include "objects/Projectile.h"
#include "platform/data/GameApi.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"

namespace gr {

std::string Gun::errorPrefix() const {
    return "object '" + object().name + "': " + Registry::instance().nameOf(*this) + ": ";
}

void Gun::onStart() {
    player = Ref<SceneObject>(characterOfStoredSkin(playerSkins, *this));
    shootBool = true;
}

void Gun::onPhysicsStep() {
    SceneObject* character = player.get();
    if (!character || !character->activeInHierarchy()) return;  // the build stage
    if (!characterAlive(character)) {
        // A cycle cut off here leaves `shootBool` false, so no later step starts another.
        stop(cycle_);
        cycle_ = {};
        return;
    }
    aimAt(*character);
    if (shootBool) cycle_ = start(firingCycle());
}

void Gun::aimAt(SceneObject&) {
    if (BoxCollider2D* col = ownCollider.get()) col->setTrigger(true);
}

Sequence Gun::firingCycle() {
    // Stays false through the waits below, which keeps onPhysicsStep from starting a second cycle
    // beside this one.
    shootBool = false;
    co_await seconds(shootDeltaTime);
    if (Animator* anim = chargeAnimation.get()) anim->setBool(rhythm_.chargeParameter, true);
    co_await seconds(rhythm_.charge);
    Shoot();
    if (Animator* anim = chargeAnimation.get()) anim->setBool(rhythm_.chargeParameter, false);
    // With a pause of 1 s, a charge of 0.5 s and a recovery of 0, the cycle ends 1.5 s after its
    // start and `recovered` is not called.
    if (rhythm_.recover > 0) {
        co_await seconds(rhythm_.recover);
        recovered();
    }
    shootBool = true;
}

SceneObject* Gun::makeShot(const char* noun) {
    SceneObject* muzzle = firePoint.get();
    // Without a fire point the shot appears at the gun's own position.
    Vec3 at = muzzle ? muzzle->transform().position() : transform().position();
    SceneObject* made = instantiate(pfBullet, at, Quat::identity());
    if (!made) trace().error(errorPrefix() + "field 'pfBullet' gives no " + noun);
    return made;
}

void Gun::refuseShot(SceneObject* made, const std::type_info& expected) {
    const TypeInfo* type = Registry::instance().find(std::type_index(expected));
    trace().error(errorPrefix() + "field 'pfBullet': the template's root has no " + (type ? type->name : "shot"));
    // Removed at once, so a template of the wrong kind leaves no stray object in the level.
    destroyImmediate(made);
}

void Gun::launch(Projectile& shot, Vec3 direction) {
    start(shot.beginShooting());
    shot.Setup(direction);
}

}  // namespace gr
