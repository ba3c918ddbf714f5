#pragma once
// A speed booster's wall sensor: a flag saying whether it touches something wall-like.
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

/// On the sensor object of a speed booster. The engine calls the trigger hooks on the game thread.
/// Nothing in the game reads `toWall` yet.
class CheckForWallsBooster : public Behaviour {
public:
    /// The booster the sensor belongs to.
    Ref<SceneObject> speedBoosterObject;
    /// Set by the begin of a contact with a wall-like object, cleared by the end of one (a single
    /// flag, not a count).
    bool toWall = false;

    void onTriggerBegin(const Contact& c) override;
    void onTriggerEnd(const Contact& c) override;
};

}  // namespace gr
