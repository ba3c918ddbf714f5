#pragma once
// Drives the behaviours: hook lists, "before the first frame", timed sequences and destruction.
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace gr {

class Clock;
class SceneObject;
class Component;

/// Owned by the Engine. Everything here runs on the game thread, at the points of the frame the engine picks.
class Runtime {
public:
    explicit Runtime(Clock& clock);
    ~Runtime();

    // --- lifecycle notifications (SceneObject and Scene call these) ---
    /// Makes a freshly built subtree live: created and enabled hooks of everything active in it.
    void goLive(SceneObject& root);
    void componentAttached(Component& c);
    void componentEnabledChanged(Component& c);
    /// `o`'s active-in-hierarchy state just changed (it is already updated).
    void activeChanged(SceneObject& o);

    // --- destruction ---
    /// Destroys at the end of the frame (delay 0) or after `delay` seconds of game time.
    void destroy(SceneObject& o, float delay = 0);
    void destroy(Component& c);
    /// Tears down now: hooks run and every Ref reads empty at once; memory is freed at the end of the frame.
    void destroyImmediate(SceneObject& o);
    void destroyImmediate(Component& c);

    // --- sequences ---
    SequenceHandle startSequence(Behaviour& owner, Sequence s);
    void stopSequence(SequenceHandle h);
    void stopSequencesOf(const Behaviour& owner);
    size_t runningSequences() const;

    // --- phases of the frame ---
    void runStarts();
    void runUpdates();
    void runPhysicsHooks();
    void runLateUpdates();
    void runSequences();
    /// Delayed destructions due, deferred destructions, then frees what was torn down.
    void endOfFrame();
    /// Frees torn-down memory (also called when a scene is replaced).
    void collectGarbage();

    /// The owner of any object being torn down keeps it here until it is safe to free.
    void bury(std::unique_ptr<SceneObject> o);

private:
    struct SequenceEntry {
        uint64_t id;
        Ref<Behaviour> owner;
        Sequence::Handle handle;
    };
    struct DelayedDestroy {
        Ref<SceneObject> target;
        double at;
    };
    void enableHooks(Component& c);
    void disableHooks(Component& c);
    void createIfNeeded(Component& c);
    void teardownComponent(Component& c);
    void teardownSubtree(SceneObject& o);
    void listAdd(int list, Behaviour& b);
    void listRemove(int list, Behaviour& b);
    void compact(int list);
    void runList(int list, void (Behaviour::*hook)());
    bool resume(SequenceEntry& e);

    Clock& clock_;
    std::vector<Behaviour*> lists_[3];
    bool listDirty_[3] = {false, false, false};
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<SequenceEntry> sequences_;
    uint64_t nextSequenceId_ = 1;
    std::vector<Ref<SceneObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;

    friend class SceneObject;
};

}  // namespace gr
