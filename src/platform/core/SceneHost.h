#pragma once
// What the engine's frame needs of its scenes. The loader's SceneManager (platform/data) is the
// one implementation; it installs its factory at start-up, so the core never includes the loader.
#include <memory>

namespace gr {

class Engine;
class Scene;
class SceneManager;

/// Owned by the Engine, created by the installed factory when the Engine is constructed.
class SceneHost {
public:
    virtual ~SceneHost() = default;
    /// The active scene (an empty one before the first load).
    virtual Scene& active() = 0;
    /// Objects kept across scene changes live here.
    virtual Scene& kept() = 0;
    /// Performs a requested scene change; the engine calls it last in the frame.
    virtual void applyPending() = 0;
    /// The full scene manager behind this interface, for game code and tools.
    virtual SceneManager& manager() = 0;
};

using SceneHostFactory = std::unique_ptr<SceneHost> (*)(Engine&);

/// Installs the factory every Engine uses for its scenes; called once, during static initialisation.
bool installSceneHostFactory(SceneHostFactory factory);

}  // namespace gr
