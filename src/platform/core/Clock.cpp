#include "platform/core/Clock.h"

#include <cmath>

namespace gr {

void Clock::setTimeScale(float s) { timeScale_ = (std::isfinite(s) && s > 0) ? s : 0.0f; }

void Clock::beginFrame(double unscaledDt) {
    if (!std::isfinite(unscaledDt) || unscaledDt < 0) unscaledDt = 0;
    unscaledDeltaTime_ = static_cast<float>(unscaledDt);
    deltaTime_ = static_cast<float>(unscaledDt * timeScale_);
    unscaledTime_ += unscaledDt;
    time_ += unscaledDt * timeScale_;
    accumulator_ += unscaledDt * timeScale_;
    ++frameCount_;
}

int Clock::takePhysicsSteps(int maxSteps) {
    // A tiny tolerance keeps 1/60 s frames from drifting a step late through rounding.
    constexpr double kEps = 1e-9;
    int steps = 0;
    while (accumulator_ + kEps >= kPhysicsStep && steps < maxSteps) {
        accumulator_ -= kPhysicsStep;
        ++steps;
    }
    if (steps == maxSteps && accumulator_ > kPhysicsStep) accumulator_ = 0;  // drop what we cannot catch up
    return steps;
}

}  // namespace gr
