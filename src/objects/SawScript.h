#pragma once
// A saw: patrols along a straight line at constant velocity, turning back at walls and slopes.
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;
class AudioSource;
class Rigidbody2D;

/// On the saw object (tagged "Saw", with an animator, a physics body, an audio source and a
/// trigger collider). Disabled during the build stage; the build stage enables it when play
/// begins. The engine calls its hooks on the game thread.
class SawScript : public Behaviour {
public:
    /// Velocity in world units per second; both components are negated at every bounce.
    float sawSpeedX = 0;
    float sawSpeedY = 0;
    /// The saw's physics body, whose velocity is set every frame.
    Ref<Rigidbody2D> sawBody;
    /// Kept for the level designer; the saw does not read them.
    float dirX = 0;
    float dirY = 0;
    float horizontalDamping = 0;
    /// The animator on the saw object itself, taken (and switched on) before the first frame.
    Ref<Animator> sawAnimator;
    /// Spin direction, +1 or -1, fed to the animator float "direction".
    float animDir = 1;
    /// Played at every bounce.
    Ref<AudioSource> turnSound;

    void onStart() override;
    void onUpdate() override;
    /// A trigger contact with "Slope" or "Map" turns the saw back.
    void onTriggerBegin(const Contact& c) override;
};

}  // namespace gr
