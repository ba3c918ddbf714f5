/*
 * Carries a shot from set-up to removal: Setup fixes direction, rotation and lifetime, onUpdate
 * moves the shot, and short timed sequences lift the limits that `shootBegin` and `teleportWaited`
 * put on guns and portals. Contacts are judged in a derived class's onTriggerBegin, which calls
 * moveThroughPortal and laserDestruction here.
 */
#include "objects/Projectile.h"

#include "objects/AimMath.h"
#include "platform/data/GameApi.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace gr {

namespace {
constexpr float kLifetime = 5.0f;
constexpr float kSpareGunsFor = 0.02f;
constexpr float kPortalRearm = 0.01f;
constexpr float kGunDestruction = 0.417f;
}  // namespace

// A direction of (0, 1) has the angle 90, so the rotation comes to 0 and the art stays as drawn.
void Projectile::Setup(Vec3 dir) {
    shootDir = dir;
    // The art points along +y, hence the quarter turn back.
    transform().setRotation(Quat::fromEuler(0, 0, GetAngleFromVectorFloat(shootDir) - 90.0f));
    // Ends a shot that meets nothing: with a `moveSpeed` of 10 it is gone after 5 s, or 50 units
    // of flight.
    destroy(&object(), kLifetime);
}

Sequence Projectile::beginShooting() {
    // This sequence belongs to the gun, so it outlives the projectile if the character or a wall
    // takes the projectile first: look it up again after the wait.
    Ref<Projectile> self(this);
    co_await seconds(kSpareGunsFor);
    if (Projectile* p = self.get()) p->shootBegin = false;
}

float Projectile::GetAngleFromVectorFloat(Vec3 dir) { return aim::angleFromVector(dir); }

void Projectile::onUpdate() {
    // Scaled by the frame time, so the speed does not depend on the frame rate. The length of
    // `shootDir` multiplies `moveSpeed`, which is why it must be a unit vector.
    transform().setPosition(transform().position() + shootDir * moveSpeed * gameTime().deltaTime());
}

void Projectile::onTriggerEnd(const Contact& c) {
    if (!c.other) return;
    if (c.other->tag == "Portal1" || c.other->tag == "Portal2") start(teleportWait());
}

void Projectile::moveThroughPortal(const char* destinationTag) {
    SceneObject* destination = findWithTag(destinationTag);
    SceneObject* moved = bulletSprite.get();
    // Only the position changes; `shootDir` is kept, so the shot flies on in the direction it had.
    if (destination && moved) moved->transform().setPosition(destination->transform().position());
}

bool Projectile::fromSwitchedOffCollider(const Contact& c) {
    return c.ownCollider && !c.ownCollider->enabled();
}

Sequence Projectile::teleportWait() {
    teleportWaited = false;
    co_await seconds(kPortalRearm);
    teleportWaited = true;
}

void Projectile::hideBody(SceneObject* projectileRoot) {
    SceneObject* body = projectileRoot ? projectileRoot->child(0) : nullptr;
    if (!body) return;
    if (auto* col = body->getComponent<BoxCollider2D>()) col->setEnabled(false);
    if (auto* sprite = body->getComponent<SpriteRenderer>()) sprite->setEnabled(false);
}

Sequence Projectile::laserDestruction(Ref<SceneObject> laser, Ref<SceneObject> explosionObject,
                                      Ref<SceneObject> bullet) {
    // Only the sprite goes off, not the whole gun, because the explosion object belongs to the gun
    // and is about to be shown.
    if (SceneObject* gun = laser.get())
        if (auto* sprite = gun->getComponent<SpriteRenderer>()) sprite->setEnabled(false);
    if (SceneObject* explosion = explosionObject.get()) explosion->setActive(true);
    // Hidden rather than destroyed for now: the projectile runs this sequence and has to last
    // through the wait.
    hideBody(bullet.get());
    co_await seconds(kGunDestruction);
    destroy(laser.get());  // its explosion object goes with it
    destroy(bullet.get());
    shootBegin = true;
}

}  // namespace gr
