#pragma once
// A looping showcase of player images that pile up one per step.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

/// Owned by its SceneObject; its sequence runs for as long as the scene lives.
class SkinShowAnim : public Behaviour {
public:
    /// The images; the showcase uses the first four.
    std::vector<Ref<SceneObject>> playerImages;
    /// Seconds per showcase step.
    float animSpeed = 1.0f;

    /// Hides images 1, 2 and 3 and starts the showcase.
    void onStart() override;

private:
    Sequence showcase();
};

}  // namespace gr
