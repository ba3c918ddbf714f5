#pragma once
// A speed booster: every touch by the character doubles its horizontal speed factor for half a
// second and shows its dash effect meanwhile.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;

/// On a placed speed booster. Owned by that SceneObject; the engine calls onStart and
/// onTriggerBegin on the game thread. Changes the character's PlayerController::boost.
class SpeedBooster : public Behaviour {
public:
    /// Kept for the level designer; the booster's own animator (`boosterAnim`) is used instead.
    Ref<Animator> boosterAnimation;
    /// The character of the stored skin; replaced before the first frame.
    Ref<SceneObject> player;
    /// Kept for the level designer; not read.
    float dashSpeed = 0;
    /// The animator on the booster object itself, taken before the first frame.
    Ref<Animator> boosterAnim;
    /// The character's dash effect (its first child), taken before the first frame.
    Ref<SceneObject> dashAnimationObject;
    /// The character object of every skin, by skin index.
    std::vector<Ref<SceneObject>> playerSkins;
    /// Length of one dash in seconds.
    float speedBoostTime = 0.5f;

    void onStart() override;
    /// Every begin of a trigger contact with "Player" starts a dash, also while others run.
    void onTriggerBegin(const Contact& c) override;

private:
    Sequence waitForDashAnim();
};

}  // namespace gr
