#pragma once
// A faint copy of the chosen character where the run will begin, with an arrow the way it runs, so
// the player building a level knows where the character enters. It goes away when play begins.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace gr {

/// Sits on an object at the characters' start with a SpriteRenderer of its own (its children, the
/// arrow, come and go with it). Owned by that SceneObject; game thread only.
class StartGhost : public Behaviour {
public:
    /// Level data: the character object of each skin, by skin index, as the build stage has them.
    std::vector<Ref<SceneObject>> characters;
    /// Level data: the ghost's tint; its alpha makes it faint.
    Color tint{1, 1, 1, 0.45f};

    /// Takes the look of the chosen skin's character.
    void onStart() override;
    /// Hides the ghost once the character itself is in the level.
    void onUpdate() override;

private:
    Ref<SceneObject> character_;
};

}  // namespace gr
