/*
 * Turns a cannon's barrel towards the character and fires bullets at it. Gun keeps the rhythm from
 * the charge bool and the two times given in the constructor; this code adds the aiming, the shot
 * and the end of the muzzle effect. aimAt eases the barrel round while Shoot works out its own
 * direction, so a lagging barrel does not bend the shot.
 */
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
#include "progress/Skins.h"

namespace gr {

GR_REGISTER_AS(Cannon, "LaserGunScript") {
    t.field("rotationSpeed", &Cannon::rotationSpeed);
    t.field<Prefab>("pfBullet", &Cannon::pfBullet).required();
    t.field<Ref<AudioSource>>("shootSound", &Cannon::shootSound);
    t.field<float>("shootDeltaTime", &Cannon::shootDeltaTime);
    t.field<Ref<Animator>>("gunAnimation", &Cannon::chargeAnimation);
    t.field<Ref<SceneObject>>("firePoint", &Cannon::firePoint).required();
    t.field("laserParticles", &Cannon::laserParticles);
    t.field<Ref<BoxCollider2D>>("cannonCollider", &Cannon::ownCollider);
    t.field<std::vector<Ref<SceneObject>>>("playerSkins", &Cannon::playerSkins).count(kSkinCount);
    t.field("burstShake", &Cannon::burstShake);
}

namespace {
constexpr float kCharge = 0.75f;
constexpr float kRecover = 0.192f;
// The barrel points along the cannon's own -y: a quarter turn on from the aiming angle.
constexpr float kBarrelOffsetDeg = 90.0f;
}  // namespace

Cannon::Cannon() : Gun({"CannonAnimBool", kCharge, kRecover}) {}

void Cannon::aimAt(SceneObject& character) {
    Gun::aimAt(character);
    diff = character.transform().position() - transform().position();
    aimAngle = std::atan2(diff.y, diff.x);
    // A character straight to the right gives 0 + 90 = 90 degrees, which swings the barrel from -y
    // to +x; one straight below gives -90 + 90 = 0, the unturned cannon.
    Quat target = Quat::fromEuler(0, 0, aimAngle * aim::kDegPerRad + kBarrelOffsetDeg);
    // The blend is a share of the remaining turn: a rotationSpeed of 5 and a step of 0.02 s cover
    // a tenth of it. nlerp clamps the factor to 1, so a large value cannot overshoot.
    transform().setRotation(aim::nlerp(transform().rotation(), target, rotationSpeed * gameTime().deltaTime()));
}

void Cannon::recovered() { setShown(laserParticles, false); }

void Cannon::Shoot() {
    SceneObject* character = player.get();
    // Tested before the effect and the sound, so a shot that is called off leaves no trace.
    if (!characterAlive(character)) return;
    setShown(laserParticles, true);
    playIfSet(shootSound);
    // Aimed from the cannon's centre at where the character is now, whatever the barrel's angle.
    Bullet* bullet = fire<Bullet>(aim::normalizedOrZero(character->transform().position() - transform().position()), "bullet");
    if (bullet) {
        // The bullet needs both for its burst, where mapColExpl shakes only if this character is
        // still alive.
        bullet->burstShake = burstShake;
        bullet->target = player;
    }
}

}  // namespace gr
