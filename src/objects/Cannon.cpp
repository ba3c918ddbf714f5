#include "objects/Cannon.h"

#include <cmath>

#include "objects/AimMath.h"
#include "objects/Bullet.h"
#include "objects/CharacterLookup.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER_AS(Cannon, "LaserGunScript") {
    t.field("rotationSpeed", &Cannon::rotationSpeed);
    t.field("pfBullet", &Cannon::pfBullet);
    t.field("shootSound", &Cannon::shootSound);
    t.field("shootDeltaTime", &Cannon::shootDeltaTime);
    t.field("gunAnimation", &Cannon::gunAnimation);
    t.field("firePoint", &Cannon::firePoint);
    t.field("laserParticles", &Cannon::laserParticles);
    t.field("cannonCollider", &Cannon::cannonCollider);
    t.field("playerSkins", &Cannon::playerSkins);
}

namespace {
constexpr float kCharge = 0.75f;
constexpr float kRecover = 0.192f;
// The barrel points along the cannon's own -y: a quarter turn on from the aiming angle.
constexpr float kBarrelOffsetDeg = 90.0f;
}  // namespace

void Cannon::onStart() {
    player = Ref<SceneObject>(characterOfStoredSkin(playerSkins, object(), "LaserGunScript"));
    shootBool = true;
    // Without these the gun would fire nothing or from the wrong place: say so once, up front.
    if (!pfBullet) trace().error("object '" + object().name + "': LaserGunScript: field 'pfBullet' is empty");
    if (!firePoint) trace().error("object '" + object().name + "': LaserGunScript: field 'firePoint' is empty");
}

void Cannon::onPhysicsStep() {
    SceneObject* character = player.get();
    if (!character || !character->activeInHierarchy()) return;  // the build stage
    if (!characterAlive(character)) {
        stop(cycle_);
        cycle_ = {};
        return;
    }
    if (BoxCollider2D* col = cannonCollider.get()) col->setTrigger(true);

    diff = character->transform().position() - transform().position();
    aimAngle = std::atan2(diff.y, diff.x);
    Quat target = Quat::fromEuler(0, 0, aimAngle * aim::kDegPerRad + kBarrelOffsetDeg);
    transform().setRotation(aim::nlerp(transform().rotation(), target, rotationSpeed * gameTime().deltaTime()));

    if (shootBool) cycle_ = start(shoot());
}

Sequence Cannon::shoot() {
    shootBool = false;
    co_await seconds(shootDeltaTime);
    if (Animator* anim = gunAnimation.get()) anim->setBool("CannonAnimBool", true);
    co_await seconds(kCharge);
    Shoot();
    if (Animator* anim = gunAnimation.get()) anim->setBool("CannonAnimBool", false);
    co_await seconds(kRecover);
    if (SceneObject* particles = laserParticles.get()) particles->setActive(false);
    shootBool = true;
}

void Cannon::Shoot() {
    SceneObject* character = player.get();
    if (!characterAlive(character)) return;
    if (SceneObject* particles = laserParticles.get()) particles->setActive(true);
    if (AudioSource* sound = shootSound.get()) sound->play();

    SceneObject* muzzle = firePoint.get();
    Vec3 at = muzzle ? muzzle->transform().position() : transform().position();
    SceneObject* shot = instantiate(pfBullet, at, Quat::identity());
    if (!shot) {
        trace().error("object '" + object().name + "': LaserGunScript: field 'pfBullet' gives no bullet");
        return;
    }
    Bullet* bullet = shot->getComponent<Bullet>();
    if (!bullet) {
        trace().error("object '" + object().name + "': LaserGunScript: field 'pfBullet': the template's root has no Bullet");
        destroyImmediate(shot);
        return;
    }
    // Aimed from the cannon's centre at where the character is now, whatever the barrel's angle.
    Vec3 direction = aim::normalizedOrZero(character->transform().position() - transform().position());
    start(bullet->beginShooting());
    bullet->Setup(direction);
}

}  // namespace gr
