#pragma once
// The engine: one clock, one input state, one store, the scenes and the systems; and the frame.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneHost.h"
#include "platform/core/System.h"
#include "platform/input/Input.h"

namespace gr {

class Prefs;
class Scene;

/// The size of the drawable area in pixels. Set by the window (or the headless runner).
struct Screen {
    int width = 1200;
    int height = 540;
};

struct EngineConfig {
    std::filesystem::path dataDir;   ///< holds build-order.json, scenes/, templates/, sprites/, sounds/...
    bool headless = true;
    uint64_t seed = 20261223;
};

/// Owns everything that lives for the whole run. Exactly one exists at a time (Engine::current()).
class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this run; asserts that one exists.
    static Engine& current();
    static bool exists();

    const EngineConfig& config() const { return config_; }
    const std::filesystem::path& dataDir() const { return config_.dataDir; }
    Clock& clock() { return clock_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Trace& trace() { return trace_; }
    Runtime& runtime() { return runtime_; }
    Screen& screen() { return screen_; }
    Prefs& prefs() { return *prefs_; }
    /// Replaces the store (flushing the old one first).
    void setPrefs(std::unique_ptr<Prefs> p);
    /// Flushes the store and hands it back, putting `p` (or an empty in-memory store) in its place:
    /// a run watched again plays on a stand-in, and the player's own store is put back untouched.
    std::unique_ptr<Prefs> exchangePrefs(std::unique_ptr<Prefs> p);
    SceneManager& scenes() { return *manager_; }
    /// The active scene (an empty one before the first load).
    Scene& scene();
    /// Objects kept across scene changes live here.
    Scene& keptScene();

    /// An engine-wide system, created on first use.
    template <class T>
    T& system() {
        if (T* found = findSystem<T>()) return *found;
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        addSystem(systemSlot<T>(), std::move(owned));
        return *raw;
    }
    template <class T>
    T* findSystem() {
        const size_t slot = systemSlot<T>();
        return slot < systems_.size() ? static_cast<T*>(systems_[slot]) : nullptr;
    }
    const std::vector<EngineSystem*>& systems() const { return ordered_; }

    /// Runs one frame of `unscaledDt` seconds: starts, pointer, physics steps, updates, sequences,
    /// late updates, end of frame (destruction, then a requested scene change). Never blocks.
    void frame(double unscaledDt);
    /// Asks the application to stop after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    // Systems are looked up many times a frame (every sound played, every physics callback): by a
    // number each system type draws once, not by hashing its type's name.
    static size_t drawSystemSlot();
    template <class T>
    static size_t systemSlot() {
        static const size_t slot = drawSystemSlot();
        return slot;
    }
    void addSystem(size_t slot, std::unique_ptr<EngineSystem> s);

    EngineConfig config_;
    Clock clock_;
    Input input_;
    Random random_;
    Trace trace_;
    Screen screen_;
    Runtime runtime_;
    std::unique_ptr<Prefs> prefs_;
    std::vector<EngineSystem*> systems_;  ///< by slot; null where that system is not made yet
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    std::vector<EngineSystem*> ordered_;
    std::unique_ptr<SceneHost> scenes_;
    SceneManager* manager_ = nullptr;
    bool quitRequested_ = false;
};

/// Shorthands for game code.
inline Engine& engine() { return Engine::current(); }
inline Clock& gameTime() { return Engine::current().clock(); }
inline Input& input() { return Engine::current().input(); }
inline Prefs& prefs() { return Engine::current().prefs(); }
inline Trace& trace() { return Engine::current().trace(); }

}  // namespace gr
