#pragma once
// Makes an object (as a rule the camera) tremble around its resting place while enabled.
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

/// Shakes `camTransform` every frame while enabled. Placed and switched on and off by scene data
/// only; no game code refers to it. Fields are public for the scene's animations to drive.
class CameraShake : public Behaviour {
public:
    /// The object shaken (its local position); empty means this behaviour's own object.
    Ref<SceneObject> camTransform;
    /// Seconds of shaking left; re-armed to 0.01 whenever it runs out.
    float shakeDuration = 0.01f;
    /// Largest distance from the resting place, in local position units.
    float shakeAmount = 0.7f;
    /// Seconds of `shakeDuration` used up per second of frame time.
    float decreaseFactor = 1.0f;
    /// The resting local position, taken each time the behaviour is enabled.
    Vec3 originalPos;
    /// The level's pause button.
    Ref<SceneObject> pauseButton;
    /// The pause button's transform, taken when created.
    Ref<SceneObject> pauseTransformStart;

    void onCreated() override;
    void onEnabled() override;
    void onUpdate() override;
    void onDisabled() override;

private:
    /// The player's calm-motion choice, read when the shake is enabled.
    bool calm_ = false;
};

}  // namespace gr
