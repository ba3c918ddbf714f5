#include "platform/render/AnimationSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Animator.h"

namespace gr {

void AnimationSystem::add(Animator& a) {
    for (auto& r : animators_)
        if (r.get() == &a) return;
    animators_.push_back(Ref<Animator>(&a));
}

void AnimationSystem::remove(Animator& a) {
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.get() == &a || !r; });
}

void AnimationSystem::onFrameEnd(Engine& engine) {
    float dt = engine.clock().deltaTime();
    // By index: an animator's frame never changes this list, but stay safe if it grows. Destroyed
    // animators are skipped, and dropped once the walk is done.
    bool gone = false;
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].get();
        if (!a) gone = true;
        else if (a->isActiveAndEnabled()) a->advance(dt);
    }
    if (gone) std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace gr
