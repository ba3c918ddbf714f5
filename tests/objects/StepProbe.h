#pragma once
// A test behaviour that notes the game time of every physics step while a watched object is active.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace gr::test {

class StepProbe : public Behaviour {
public:
    Ref<SceneObject> watch;
    std::vector<double> steps;
    void onPhysicsStep() override {
        if (watch && watch->activeInHierarchy()) steps.push_back(gameTime().time());
    }
};

}  // namespace gr::test
