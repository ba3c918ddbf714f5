#pragma once

namespace gr {

class Engine;
class Scene;

/// An engine-wide service that takes part in the frame (physics world, UI, audio, rendering).
/// Created on first use through Engine::system<T>(); lives as long as the Engine.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Lower runs first within each phase.
    virtual int order() const { return 0; }
    /// Frame phase 3: the primary pointer's press and release this frame.
    virtual void onPointer(Engine&) {}
    /// Frame phase 4, after the behaviours' physics-step hooks: step the world and dispatch contacts.
    virtual void onPhysicsStep(Engine&, float /*dt*/) {}
    /// After the frame's late updates, before rendering.
    virtual void onFrameEnd(Engine&) {}
    /// A scene is about to be torn down (its objects still exist).
    virtual void onSceneUnloading(Scene&) {}
    /// A new scene has just gone live.
    virtual void onSceneLoaded(Scene&) {}
};

}  // namespace gr
