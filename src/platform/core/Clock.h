#pragma once
// The one clock of the game. Game code never reads wall time.

namespace gr {

/// Frame time, physics-step length, time scale and game time. Owned by the Engine; advanced once per frame.
class Clock {
public:
    static constexpr float kPhysicsStep = 0.02f;

    /// Seconds of game time this frame (scaled), or the physics-step length inside a physics step.
    float deltaTime() const { return inPhysicsStep_ ? kPhysicsStep : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kPhysicsStep; }
    float timeScale() const { return timeScale_; }
    /// 0 stops physics steps and sequence waits; 1 is normal speed. Negative or non-finite values read as 0.
    void setTimeScale(float s);
    /// Game time in seconds since the engine started (scaled).
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    long frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Engine only: starts a frame of `unscaledDt` seconds.
    void beginFrame(double unscaledDt);
    /// Engine only: brackets the physics steps of a frame.
    void setInPhysicsStep(bool v) { inPhysicsStep_ = v; }
    /// Engine only: physics steps owed for this frame, consuming the accumulated scaled time.
    int takePhysicsSteps(int maxSteps);

private:
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
    double time_ = 0, unscaledTime_ = 0, accumulator_ = 0;
    long frameCount_ = 0;
    bool inPhysicsStep_ = false;
    int targetFrameRate_ = 60;
};

}  // namespace gr
