#include "objects/StaticLaserScript.h"

#include "objects/AimMath.h"
#include "objects/CharacterLookup.h"
#include "objects/LaserBullet.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER(StaticLaserScript) {
    t.field("player", &StaticLaserScript::player);
    t.field("pfBullet", &StaticLaserScript::pfBullet);
    t.field("shootTarget", &StaticLaserScript::shootTarget);
    t.field("shootSound", &StaticLaserScript::shootSound);
    t.field("shootDeltaTime", &StaticLaserScript::shootDeltaTime);
    t.field("laserShootAnimation", &StaticLaserScript::laserShootAnimation);
    t.field("firePoint", &StaticLaserScript::firePoint);
    t.field("laserCollider", &StaticLaserScript::laserCollider);
    t.field("playerSkins", &StaticLaserScript::playerSkins);
}

namespace {
constexpr float kCharge = 0.167f;
}  // namespace

void StaticLaserScript::onStart() {
    player = Ref<SceneObject>(characterOfStoredSkin(playerSkins, object(), "StaticLaserScript"));
    shootBool = true;
    // Without these the gun would fire nothing or from the wrong place: say so once, up front.
    if (!pfBullet) trace().error("object '" + object().name + "': StaticLaserScript: field 'pfBullet' is empty");
    if (!firePoint) trace().error("object '" + object().name + "': StaticLaserScript: field 'firePoint' is empty");
}

void StaticLaserScript::onPhysicsStep() {
    SceneObject* character = player.get();
    if (!character || !character->activeInHierarchy()) return;  // the build stage
    if (!characterAlive(character)) {
        stop(cycle_);
        cycle_ = {};
        return;
    }
    if (BoxCollider2D* col = laserCollider.get()) col->setTrigger(true);
    if (shootBool) cycle_ = start(shoot());
}

float StaticLaserScript::roundSeconds() const { return shootDeltaTime + kCharge; }

Sequence StaticLaserScript::shoot() {
    shootBool = false;
    co_await seconds(shootDeltaTime);
    if (Animator* anim = laserShootAnimation.get()) anim->setBool("StaticLaserAnimBool", true);
    co_await seconds(kCharge);
    Shoot();
    if (Animator* anim = laserShootAnimation.get()) anim->setBool("StaticLaserAnimBool", false);
    shootBool = true;
}

void StaticLaserScript::Shoot() {
    if (!characterAlive(player.get())) return;
    SceneObject* target = shootTarget.get();
    if (!target) {
        trace().error("object '" + object().name + "': StaticLaserScript: field 'shootTarget' is empty");
        return;
    }
    SceneObject* muzzle = firePoint.get();
    Vec3 at = muzzle ? muzzle->transform().position() : transform().position();
    SceneObject* made = instantiate(pfBullet, at, Quat::identity());
    if (!made) {
        trace().error("object '" + object().name + "': StaticLaserScript: field 'pfBullet' gives no shot");
        return;
    }
    LaserBullet* shot = made->getComponent<LaserBullet>();
    if (!shot) {
        trace().error("object '" + object().name +
                      "': StaticLaserScript: field 'pfBullet': the template's root has no LaserBullet");
        destroyImmediate(made);
        return;
    }
    Vec3 direction = aim::normalizedOrZero(target->transform().position() - transform().position());
    start(shot->beginShooting());
    shot->Setup(direction);
}

}  // namespace gr
