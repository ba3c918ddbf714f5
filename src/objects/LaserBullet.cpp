/*
 * Decides by the touched object's tag what happens to a laser shot: it ends, moves to the opposite
 * portal or starts the inherited gun destruction, and with other tags it flies on. The flags
 * `teleportWaited` and `shootBegin`, timed in Projectile, gate the portals and the guns.
 */
#include "objects/LaserBullet.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(LaserBullet) {
    t.field<float>("moveSpeed", &LaserBullet::moveSpeed);
    t.field<Ref<SceneObject>>("bulletSprite", &LaserBullet::bulletSprite);
}

void LaserBullet::onTriggerBegin(const Contact& c) {
    if (!c.other || fromSwitchedOffCollider(c)) return;
    SceneObject* other = c.other;
    const std::string& tag = other->tag;
    if (tag == "Map") {
        destroy(&object());
    } else if (tag == "Portal2") {
        // Goes false when the shot leaves a portal; a portal contact begun before it is true again
        // moves nothing.
        if (teleportWaited) moveThroughPortal("Portal1");
    } else if (tag == "Portal1") {
        if (teleportWaited) moveThroughPortal("Portal2");
    } else if (tag == "Slope") {
        destroy(&object());
    } else if (tag == "Saw") {
        if (auto* sound = other->getComponent<AudioSource>()) sound->play();
        destroy(&object());
    } else if (tag == "Gun") {
        if (!shootBegin)
            start(laserDestruction(Ref<SceneObject>(other), Ref<SceneObject>(other->child(0)),
                                   Ref<SceneObject>(&object())));
    }
}

}  // namespace gr
