/*
 * Fires bullets from a fixed gun towards a fixed target object. The constructor hands the base
 * class Gun its animation bool and charge time, and Shoot supplies the aim, worked out afresh from
 * both positions for each shot.
 */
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
    // Fields inherited through Gun name their value type, because the address of an inherited
    // member belongs to the base class; shootTarget is declared in this class and needs none.
    t.field<Ref<SceneObject>>("player", &StaticLaserScript::player);
    t.field<Prefab>("pfBullet", &StaticLaserScript::pfBullet).required();
    t.field("shootTarget", &StaticLaserScript::shootTarget).required();
    t.field<Ref<AudioSource>>("shootSound", &StaticLaserScript::shootSound);
    t.field<float>("shootDeltaTime", &StaticLaserScript::shootDeltaTime);
    t.field<Ref<Animator>>("laserShootAnimation", &StaticLaserScript::chargeAnimation);
    t.field<Ref<SceneObject>>("firePoint", &StaticLaserScript::firePoint).required();
    t.field<Ref<BoxCollider2D>>("laserCollider", &StaticLaserScript::ownCollider);
    t.field<std::vector<Ref<SceneObject>>>("playerSkins", &StaticLaserScript::playerSkins).count(kSkinCount);
}

namespace {
constexpr float kCharge = 0.167f;
}  // namespace

StaticLaserScript::StaticLaserScript() : Gun({"StaticLaserAnimBool", kCharge, 0}) {}

void StaticLaserScript::Shoot() {
    if (!characterAlive(player.get())) return;
    // An empty target gives no direction to aim in, so the shot is dropped with an error in the
    // trace.
    SceneObject* target = shootTarget.get();
    if (!target) {
        trace().error(errorPrefix() + "field 'shootTarget' is empty");
        return;
    }
    // Only the direction counts, not the distance: from (2, 1) to a target at (2, -3) the
    // difference (0, -4) becomes (0, -1).
    fire<LaserBullet>(aim::normalizedOrZero(target->transform().position() - transform().position()), "shot");
}

}  // namespace gr
