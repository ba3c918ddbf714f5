#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/System.h"

namespace gr {

class Animator;

/// Advances every enabled Animator on an active object once per frame, after the late updates and
/// before drawing, by the frame's game time. An engine system; game thread only.
class AnimationSystem : public EngineSystem {
public:
    void onFrameEnd(Engine& engine) override;
    /// Animator only.
    void add(Animator& a);
    void remove(Animator& a);

private:
    std::vector<Ref<Animator>> animators_;
};

}  // namespace gr
