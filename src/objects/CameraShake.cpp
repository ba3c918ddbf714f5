#include "objects/CameraShake.h"

#include "progress/ComfortSettings.h"
#include "platform/core/Engine.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(CameraShake) {
    t.field("camTransform", &CameraShake::camTransform);
    t.field("shakeDuration", &CameraShake::shakeDuration);
    t.field("shakeAmount", &CameraShake::shakeAmount);
    t.field("decreaseFactor", &CameraShake::decreaseFactor);
    t.field("pauseButton", &CameraShake::pauseButton);
}

namespace {
// A point drawn uniformly from the ball of radius 1, from the engine's seeded source.
Vec3 randomInsideUnitSphere() {
    Random& rnd = engine().random();
    for (;;) {
        Vec3 p{rnd.range(-1.0f, 1.0f), rnd.range(-1.0f, 1.0f), rnd.range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}
}  // namespace

void CameraShake::onCreated() {
    if (!camTransform) camTransform = Ref<SceneObject>(&object());
    pauseTransformStart = pauseButton;
}

void CameraShake::onEnabled() {
    if (SceneObject* cam = camTransform.get()) originalPos = cam->transform().localPosition();
    // The choice is made on the settings page, never during a shake: read it once per shake,
    // not from the store on every frame.
    calm_ = comfortOn(Comfort::CalmMotion);
}

void CameraShake::onUpdate() {
    SceneObject* cam = camTransform.get();
    if (!cam) return;
    // A player who asked for calm motion sees the object stay at rest; the shake's own clock still
    // runs, so whatever watches it (a switch-off timer) behaves the same.
    if (shakeDuration > 0) {
        // Drawn either way, so a run takes the same random numbers whatever the setting.
        const Vec3 offset = randomInsideUnitSphere() * shakeAmount;
        cam->transform().setLocalPosition(calm_ ? originalPos : originalPos + offset);
        shakeDuration -= gameTime().deltaTime() * decreaseFactor;
    } else {
        // Re-armed rather than left at 0: the next frame shakes again, so an enabled shake
        // goes on as a flicker between displaced and resting frames.
        shakeDuration = 0.01f;
        cam->transform().setLocalPosition(originalPos);
    }
}

void CameraShake::onDisabled() {
    if (SceneObject* cam = camTransform.get()) cam->transform().setLocalPosition(originalPos);
    // The button is put back where it was when the shake was created; since that is its own
    // transform, it stays where it is.
    SceneObject* button = pauseButton.get();
    SceneObject* start = pauseTransformStart.get();
    if (button && start) button->transform().setPosition(start->transform().position());
}

}  // namespace gr
