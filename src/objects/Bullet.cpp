/*
 * Decides by the other object's tag what a bullet does on contact, and plays its burst. onStart
 * finds the explosion model that mapColExpl copies later. Bursts and gun hits run as sequences
 * started from the contact, so their later steps come after the handler has returned.
 */
#include "objects/Bullet.h"

#include "objects/CharacterLookup.h"

#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace gr {

GR_REGISTER(Bullet) {
    t.field("bulletImage", &Bullet::bulletImage);
    t.field("bulletCol", &Bullet::bulletCol);
    t.field<float>("moveSpeed", &Bullet::moveSpeed);
    t.field<Ref<SceneObject>>("bulletSprite", &Bullet::bulletSprite);
}

namespace {
constexpr float kBurst = 0.247f;
}  // namespace

void Bullet::onStart() { smallExplAnimation = Ref<SceneObject>(findWithTag("SmallExplObject")); }

void Bullet::onTriggerBegin(const Contact& c) {
    if (!c.other || fromSwitchedOffCollider(c)) return;
    SceneObject* other = c.other;
    const std::string& tag = other->tag;
    if (tag == "Map") {
        start(mapColExpl());
    } else if (tag == "Portal2") {
        // The portals lead to each other, so without the teleportWaited test the contact on
        // arrival could send the bullet straight back.
        if (teleportWaited) moveThroughPortal("Portal1");
    } else if (tag == "Portal1") {
        if (teleportWaited) moveThroughPortal("Portal2");
    } else if (tag == "Slope" || tag == "Saw") {
        start(mapColExpl());
        destroyImmediate(other);
    } else if (tag == "Gun") {
        // While shootBegin is set the bullet is too young to destroy guns, which spares the one it
        // is just leaving.
        if (!shootBegin)
            start(laserDestruction(Ref<SceneObject>(other), Ref<SceneObject>(other->child(0)),
                                   Ref<SceneObject>(&object())));
    }
}

Sequence Bullet::mapColExpl() {
    SceneObject* body = object().child(0);
    if (smallExplAnimation) {
        Prefab model;
        model.source = smallExplAnimation;
        Vec3 at = body ? body->transform().position() : transform().position();
        smallExplInstance = Ref<SceneObject>(instantiate(model, at, Quat::identity()));
    }
    // Hidden rather than destroyed, because the bullet must last through the wait below to remove
    // its explosion copy.
    hideBody(&object());
    if (SceneObject* shake = burstShake.get(); shake && characterAlive(target.get())) {
        // Off first: a shake still going puts the camera back to rest before the new one starts.
        shake->setActive(false);
        shake->setActive(true);
    }
    co_await seconds(kBurst);
    destroy(smallExplInstance.get());
    destroy(&object());
}

}  // namespace gr
