#include "objects/StaticLaserScript.h"

#include "objects/AimMath.h"
#include "objects/CharacterLookup.h"
#include "objects/LaserBullet.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "progress/Skins.h"

namespace gr {

GR_REGISTER(StaticLaserScript) {
    t.field<Ref<SceneObject>>("player", &StaticLaserScript::player);
    t.field<Prefab>("pfBullet", &StaticLaserScript::pfBullet).required();
    t.field("shootTarget", &StaticLaserScript::shootTarget).required();
    t.field<Ref<AudioSource>>("shootSound", &StaticLaserScript::shootSound);
    t.field<float>("shootDeltaTime", &StaticLaserScript::shootDeltaTime);
    t.field("laserShootAnimation", &StaticLaserScript::laserShootAnimation);
    t.field<Ref<SceneObject>>("firePoint", &StaticLaserScript::firePoint).required();
    t.field("laserCollider", &StaticLaserScript::laserCollider);
    t.field<std::vector<Ref<SceneObject>>>("playerSkins", &StaticLaserScript::playerSkins).count(kSkinCount);
}

namespace {
constexpr float kCharge = 0.167f;
}  // namespace

void StaticLaserScript::aimAt(SceneObject&) {
    if (BoxCollider2D* col = laserCollider.get()) col->setTrigger(true);
}

float StaticLaserScript::roundSeconds() const { return shootDeltaTime + kCharge; }

Sequence StaticLaserScript::firingCycle() {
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
        trace().error(errorPrefix() + "field 'shootTarget' is empty");
        return;
    }
    fire<LaserBullet>(aim::normalizedOrZero(target->transform().position() - transform().position()), "shot");
}

}  // namespace gr
