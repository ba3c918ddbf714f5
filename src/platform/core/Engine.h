#pragma once
// The engine: one clock, one input state, one store, the scenes and the systems; and the frame.
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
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
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return *static_cast<T*>(it->second);
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        addSystem(std::type_index(typeid(T)), std::move(owned));
        return *raw;
    }
    template <class T>
    T* findSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second);
    }
    const std::vector<EngineSystem*>& systems() const { return ordered_; }

    /// Runs one frame of `unscaledDt` seconds: starts, pointer, physics steps, updates, sequences,
    /// late updates, end of frame (destruction, then a requested scene change). Never blocks.
    void frame(double unscaledDt);
    /// Asks the application to stop after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void addSystem(std::type_index t, std::unique_ptr<EngineSystem> s);

    EngineConfig config_;
    Clock clock_;
    Input input_;
    Random random_;
    Trace trace_;
    Screen screen_;
    Runtime runtime_;
    std::unique_ptr<Prefs> prefs_;
    std::unordered_map<std::type_index, EngineSystem*> systems_;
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
