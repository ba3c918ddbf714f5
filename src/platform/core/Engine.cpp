/*
 * Builds the one current engine, registers its systems and drives each frame through them. A scene
 * host factory has to be installed before construction, because the constructor uses it to make
 * the host. Systems sit in two lists of bare pointers, one indexed by slot for lookup and one
 * sorted for the frame's calls, while a third list owns them.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"

namespace gr {

namespace {
Engine* gCurrent = nullptr;
SceneHostFactory gSceneHostFactory = nullptr;
constexpr int kMaxPhysicsStepsPerFrame = 5;
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), runtime_(clock_), prefs_(std::make_unique<Prefs>()) {
    assert(!gCurrent && "only one Engine at a time");
    gCurrent = this;
    trace_.setTimeSource([this] { return clock_.unscaledTime(); });
    assert(gSceneHostFactory && "no scene manager linked in");
    scenes_ = gSceneHostFactory(*this);
    manager_ = &scenes_->manager();
}

Engine::~Engine() {
    // Scenes first (their hooks may still reach systems and the store), then systems.
    scenes_.reset();
    runtime_.collectGarbage();
    // Both lists hold bare pointers, so they are emptied before the owning list frees the systems,
    // newest first.
    ordered_.clear();
    systems_.clear();
    while (!ownedSystems_.empty()) ownedSystems_.pop_back();
    if (prefs_) prefs_->flush();
    gCurrent = nullptr;
}

bool installSceneHostFactory(SceneHostFactory factory) {
    gSceneHostFactory = factory;
    return true;
}

Engine& Engine::current() {
    assert(gCurrent && "no Engine exists");
    return *gCurrent;
}

bool Engine::exists() { return gCurrent != nullptr; }

void Engine::setPrefs(std::unique_ptr<Prefs> p) {
    if (prefs_) prefs_->flush();
    prefs_ = p ? std::move(p) : std::make_unique<Prefs>();
}

std::unique_ptr<Prefs> Engine::exchangePrefs(std::unique_ptr<Prefs> p) {
    if (prefs_) prefs_->flush();
    std::unique_ptr<Prefs> old = std::move(prefs_);
    prefs_ = p ? std::move(p) : std::make_unique<Prefs>();
    return old;
}

Scene& Engine::scene() { return scenes_->active(); }
Scene& Engine::keptScene() { return scenes_->kept(); }

size_t Engine::drawSystemSlot() {
    // One counter serves all system types; being atomic, it gives each a different number even if
    // two threads draw at once.
    static std::atomic<size_t> drawn{0};
    return drawn++;
}

void Engine::addSystem(size_t slot, std::unique_ptr<EngineSystem> s) {
    EngineSystem* raw = s.get();
    // Slot 3 in an empty table grows it to four entries, and the null ones read as systems not
    // made yet.
    if (systems_.size() <= slot) systems_.resize(slot + 1, nullptr);
    systems_[slot] = raw;
    ownedSystems_.push_back(std::move(s));
    ordered_.push_back(raw);
    // Systems of equal order keep the sequence in which they were added.
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

void Engine::frame(double unscaledDt) {
    clock_.beginFrame(unscaledDt);
    // Input was fed before this call; its edges hold for this whole frame.
    runtime_.runStarts();
    // Indexed because a hook may create a system, and growing the list would invalidate iterators.
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->onPointer(*this);
    // At normal speed, from an empty accumulator, a 0.05 s frame yields two steps and carries 0.01
    // s over; a 0.25 s frame stops at five and the rest is dropped.
    int steps = clock_.takePhysicsSteps(kMaxPhysicsStepsPerFrame);
    for (int s = 0; s < steps; ++s) {
        // While this is set, deltaTime() returns the fixed step instead of the frame's time.
        clock_.setInPhysicsStep(true);
        runtime_.runPhysicsHooks();
        for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->onPhysicsStep(*this, Clock::kPhysicsStep);
        clock_.setInPhysicsStep(false);
    }
    runtime_.runUpdates();
    runtime_.runSequences();
    runtime_.runLateUpdates();
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->onFrameEnd(*this);
    runtime_.endOfFrame();
    // Scene changes wait until here, when no hook loop of this frame is still running.
    scenes_->applyPending();
    input_.beginFrame();
}

}  // namespace gr
