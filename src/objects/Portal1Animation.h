#pragma once
// The first portal's animation and sound while the character or a projectile passes.
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;
class AudioSource;

/// On the first portal of the pair. The engine calls onStart and the trigger hooks on the game
/// thread. "Portal1AnimBool" follows the last begin or end of a counted contact.
class Portal1Animation : public Behaviour {
public:
    /// The portal's animator (level data).
    Ref<Animator> portal1Animation;
    /// The audio source on the portal object itself, taken before the first frame.
    Ref<AudioSource> portalSound;

    void onStart() override;
    /// "Player" or "Bullet": the sound first, then the parameter on.
    void onTriggerBegin(const Contact& c) override;
    /// "Player" or "Bullet": the parameter off, no sound.
    void onTriggerEnd(const Contact& c) override;
};

}  // namespace gr
