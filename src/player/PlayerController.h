#pragma once
// The character's movement: the steering axis into a horizontal drive, the ground test, the
// walking sound and animation, the speed cap, and facing the way it goes.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;
class AudioSource;
class Rigidbody2D;

/// Sits on every character object next to PlayerCollisions. Owned by that SceneObject; the engine
/// calls its hooks on the game thread while the object is active. Speed boosters change `boost`.
class PlayerController : public Behaviour {
public:
    /// Footstep sound (level data).
    Ref<AudioSource> walkSound;
    /// How fast full axis deflection builds up dirX, in dirX units per second (level data).
    float moveSpeed = 0;
    bool facingRight = true;
    /// The object's own body, taken before the first frame.
    Ref<Rigidbody2D> rb;
    /// Horizontal drive; the body's horizontal velocity is dirX * boost.
    float dirX = 0;
    /// Cap on the magnitude of the body's velocity (level data).
    float maxSpeed = 0;
    /// The local scale captured before the first frame; the sign of x carries the facing.
    Vec3 localScale;
    /// Fraction of dirX lost per tenth of a second, 0..1 (level data).
    float horizontalDamping = 0;
    Ref<Animator> playerAnim;
    /// The ground strip under the character touched something, as of the last physics step.
    bool isGrounded = false;
    /// Layers that count as ground: one bit per layer (level data).
    uint32_t groundLayer = 0;
    /// Multiplier from dirX to horizontal velocity; tuned per skin, doubled during a dash.
    float boost = 1;
    /// While true the facing is left alone (just after a gravity platform was touched).
    bool gravityChanging = false;

    /// Per-skin tuning and the captured scale.
    void onStart() override;
    /// Steering input into dirX, with damping that does not depend on the frame rate.
    void onUpdate() override;
    /// Ground test, walking sound, walk animation, speed cap and drive.
    void onPhysicsStep() override;
    /// Facing, after every update of the frame.
    void onLateUpdate() override;
    /// Only gravity platforms concern the movement; every other contact is PlayerCollisions'.
    void onTriggerBegin(const Contact& c) override;

private:
    void applySkinTuning();
    Sequence gravityRotation(float wait);
};

}  // namespace gr
