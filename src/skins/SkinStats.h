#pragma once
// A skin's handling in the shop, beside its name: how fast it runs and how high a jumper throws it,
// each against the first runner's, so that choosing a skin means something.
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Text;

/// Sits on a skin's panel in the shop. Owned by that SceneObject; writes its texts once, before
/// the first frame. Game thread only.
class SkinStats : public Behaviour {
public:
    /// Scene data: the skin index (0..5) and the two texts.
    int skin = 0;
    Ref<Text> speedText;
    Ref<Text> jumpText;

    void onStart() override;
};

/// "×1.1": a factor against the first skin's, with as few decimals as it needs (at most two).
std::string relativeFactor(float value, float base);

}  // namespace gr
