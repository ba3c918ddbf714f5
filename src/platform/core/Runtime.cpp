/*
 * Calls component hooks in order, resumes timed coroutines and tears objects down in two stages.
 * Going live, attaching, enabling and activation lead to createIfNeeded and enableHooks, which put
 * a behaviour on the per-frame lists its flags name and queue its start; disabling takes it off
 * again. runList skips a behaviour until runStarts has set started_. Deferred destruction waits in
 * queues until endOfFrame, which runs the teardown hooks, moves ownership to the graveyards,
 * compacts the lists and then frees the memory. Hooks can call back into this class, so loops use
 * indexes, snapshots or moved-out queues.
 */
#include "platform/core/Runtime.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace gr {

namespace {
// The clock of the runtime whose sequences are running; waits read it when they suspend.
Clock* gSequenceClock = nullptr;
}  // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    // A negative duration counts as 0. Suspending at time 2.0 in frame 120 for 0.5 s stores 2.5
    // and 120, and runSequences needs both the time reached and a later frame.
    p.wakeAt = (gSequenceClock ? gSequenceClock->time() : 0.0) + std::max(0.0f, duration);
    p.suspendedFrame = gSequenceClock ? gSequenceClock->frameCount() : 0;
}

Runtime::Runtime(Clock& clock) : clock_(clock) {}

Runtime::~Runtime() {
    // The entries hold bare coroutine handles, so frames still suspended must be destroyed by
    // hand.
    for (auto& e : sequences_)
        if (e.handle) e.handle.destroy();
    sequences_.clear();
}

// ---------------------------------------------------------------- lifecycle

void Runtime::goLive(SceneObject& root) {
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        subtree.push_back(&o);
        for (auto* c : o.children()) collect(*c);
    };
    collect(root);
    // The whole subtree is marked live before the first hook runs, so a hook on the root already
    // finds its descendants live.
    for (auto* o : subtree) o->live_ = true;
    for (auto* o : subtree) {
        // A hook of an earlier object may have destroyed or deactivated this one.
        if (!o->alive() || !o->activeInHierarchy()) continue;
        activeChanged(*o);
    }
}

void Runtime::createIfNeeded(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    c.onCreated();
}

void Runtime::enableHooks(Component& c) {
    if (c.enabledHooked_) return;
    // Set before the call, so a nested enable does not run onEnabled twice and a nested disable is
    // noticed below.
    c.enabledHooked_ = true;
    c.onEnabled();
    auto* b = componentCast<Behaviour>(&c);
    if (!b || !c.enabledHooked_) return;  // onEnabled may have disabled it again
    if (b->hooks_ & kHookUpdate) listAdd(0, *b);
    if (b->hooks_ & kHookPhysicsStep) listAdd(1, *b);
    if (b->hooks_ & kHookLateUpdate) listAdd(2, *b);
    if (!b->started_) pendingStart_.push_back(Ref<Behaviour>(b));
}

void Runtime::disableHooks(Component& c) {
    if (!c.enabledHooked_) return;
    // Cleared and taken off the lists before onDisabled runs, so the hook sees the component as
    // already disabled and may enable it again.
    c.enabledHooked_ = false;
    if (auto* b = componentCast<Behaviour>(&c))
        for (int l = 0; l < 3; ++l) listRemove(l, *b);
    c.onDisabled();
}

void Runtime::componentAttached(Component& c) {
    SceneObject& o = c.object();
    if (!o.live() || !o.activeInHierarchy() || o.destroying()) return;
    createIfNeeded(c);
    // Checked again because onCreated may have disabled or destroyed the component, or deactivated
    // its object.
    if (c.enabled() && c.alive() && o.activeInHierarchy()) enableHooks(c);
}

void Runtime::componentEnabledChanged(Component& c) {
    SceneObject& o = c.object();
    if (!o.live() || !o.activeInHierarchy() || o.destroying() || !c.alive()) return;
    if (c.enabled()) {
        createIfNeeded(c);
        if (c.enabled()) enableHooks(c);
    } else {
        disableHooks(c);
    }
}

void Runtime::activeChanged(SceneObject& o) {
    // Handles this object's own components only; its children are not visited here. Repeated calls
    // do no harm to the hook order, as created_ and enabledHooked_ stop duplicates.
    if (!o.live()) return;
    // Index loop: hooks may add components.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!c.alive()) continue;
        if (o.activeInHierarchy() && !o.destroying()) {
            createIfNeeded(c);
            if (c.enabled() && c.alive() && o.activeInHierarchy()) enableHooks(c);
        } else {
            disableHooks(c);
        }
    }
}

// ---------------------------------------------------------------- destruction

void Runtime::destroy(SceneObject& o, float delay) {
    if (!o.alive()) return;
    // With the clock at 3.0 and a delay of 1.5, the object is queued by the first endOfFrame at
    // 4.5 or later. A zero or negative delay goes straight into the queue.
    if (delay > 0) delayed_.push_back({Ref<SceneObject>(&o), clock_.time() + delay});
    else pendingDestroy_.push_back(Ref<SceneObject>(&o));
}

void Runtime::destroy(Component& c) {
    if (c.alive()) pendingComponentDestroy_.push_back(Ref<Component>(&c));
}

void Runtime::teardownComponent(Component& c) {
    if (!c.alive()) return;
    disableHooks(c);
    // onDestroyed is paired with onCreated, so a component that was not yet created gets neither.
    // Refs to the component still resolve during both hooks, since release() comes last.
    if (c.created_) c.onDestroyed();
    c.release();
}

void Runtime::teardownSubtree(SceneObject& o) {
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& x) {
        subtree.push_back(&x);
        for (auto* c : x.children()) collect(*c);
    };
    collect(o);
    // Flagged across the whole subtree first, so that attaching or enabling a component from a
    // teardown hook does not start it up again.
    for (auto* x : subtree) x->destroying_ = true;
    for (auto* x : subtree) {
        for (size_t i = 0; i < x->components_.size(); ++i) teardownComponent(*x->components_[i]);
        x->activeInHierarchy_ = false;
    }
    // Objects are released only after all the components are torn down, so hooks can still reach
    // any object of the subtree through a Ref.
    for (auto* x : subtree) x->release();
}

void Runtime::destroyImmediate(SceneObject& o) {
    if (!o.alive()) return;
    teardownSubtree(o);
    Scene& scene = o.scene();
    // Detach from the hierarchy, then hand every object of the subtree to the graveyard.
    if (SceneObject* p = o.parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
        o.parent_ = nullptr;
    } else {
        scene.removeRoot(&o);
    }
    std::function<void(SceneObject&)> bury = [&](SceneObject& x) {
        for (auto* c : x.children_) bury(*c);
        if (auto owned = scene.release(&x)) graveyard_.push_back(std::move(owned));
    };
    bury(o);
}

void Runtime::destroyImmediate(Component& c) {
    if (!c.alive()) return;
    teardownComponent(c);
    auto& list = c.object().components_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &c) {
            // Ownership moves to the graveyard instead of being freed, because the component's own
            // hook may be what is running.
            componentGraveyard_.push_back(std::move(list[i]));
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
    }
}

void Runtime::bury(std::unique_ptr<SceneObject> o) { graveyard_.push_back(std::move(o)); }

void Runtime::endOfFrame() {
    double now = clock_.time();
    for (auto& d : delayed_)
        if (d.target && now + 1e-9 >= d.at) {
            pendingDestroy_.push_back(d.target);
            // An emptied Ref marks the entry as handled; the erase below also drops entries whose
            // target died before its time.
            d.target.reset();
        }
    std::erase_if(delayed_, [](const DelayedDestroy& d) { return !d.target; });
    // Destroy hooks may destroy more; keep going until nothing is left (bounded for safety).
    for (int round = 0; round < 16 && (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()); ++round) {
        // Moved out so hooks can queue more while this batch runs. An object queued twice reads as
        // null the second time. Whatever remains after 16 rounds stays queued for the next call.
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& r : objs)
            if (SceneObject* o = r.get()) destroyImmediate(*o);
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyImmediate(*c);
    }
    // Compaction waits until here because runList walks the lists by index, and shifting entries
    // under it would skip or repeat behaviours.
    for (int l = 0; l < 3; ++l)
        if (listDirty_[l]) compact(l);
    collectGarbage();
}

void Runtime::collectGarbage() {
    // Objects are freed children first: a destructor never sees a freed parent.
    graveyard_.clear();
    componentGraveyard_.clear();
}

// ---------------------------------------------------------------- hook lists

void Runtime::listAdd(int list, Behaviour& b) {
    if (b.listIndex_[list] >= 0) return;
    b.listIndex_[list] = static_cast<int>(lists_[list].size());
    lists_[list].push_back(&b);
}

void Runtime::listRemove(int list, Behaviour& b) {
    int i = b.listIndex_[list];
    if (i < 0) return;
    // Leaves a hole instead of erasing, so the stored indexes of the other behaviours stay right.
    lists_[list][static_cast<size_t>(i)] = nullptr;
    b.listIndex_[list] = -1;
    listDirty_[list] = true;
}

void Runtime::compact(int list) {
    auto& v = lists_[list];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (!v[r]) continue;
        v[w] = v[r];
        // Moved entries must learn their new place for listRemove: [A, null, C] becomes [A, C],
        // and C's index goes from 2 to 1.
        v[w]->listIndex_[list] = static_cast<int>(w);
        ++w;
    }
    v.resize(w);
    listDirty_[list] = false;
}

void Runtime::runList(int list, void (Behaviour::*hook)()) {
    // Entries added while running wait for the next frame; removed ones read as null. A behaviour
    // enabled in the middle of a frame gets no per-frame call before its "before the first frame".
    size_t n = lists_[list].size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = lists_[list][i];
        if (b && b->started_) (b->*hook)();
    }
}

void Runtime::runStarts() {
    for (int round = 0; round < 8 && !pendingStart_.empty(); ++round) {
        auto pending = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& r : pending) {
            Behaviour* b = r.get();
            // A behaviour that is inactive now is dropped from the queue; enableHooks queues it
            // again later because started_ is still false. The started_ test also covers one
            // queued twice by being disabled and re-enabled.
            if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            b->onStart();
        }
    }
}

void Runtime::runUpdates() { runList(0, &Behaviour::onUpdate); }
void Runtime::runPhysicsHooks() { runList(1, &Behaviour::onPhysicsStep); }
void Runtime::runLateUpdates() { runList(2, &Behaviour::onLateUpdate); }

// ---------------------------------------------------------------- sequences

bool Runtime::resume(SequenceEntry& e) {
    Sequence::Handle h = e.handle;
    // Has to be set before resuming, since a wait reached during this step reads it in
    // await_suspend.
    gSequenceClock = &clock_;
    h.resume();
    return h.done();
}

SequenceHandle Runtime::startSequence(Behaviour& owner, Sequence s) {
    Sequence::Handle h = s.release();
    if (!h) return {};
    uint64_t id = nextSequenceId_++;
    sequences_.push_back({id, Ref<Behaviour>(&owner), h});
    size_t index = sequences_.size() - 1;
    // resume() gets a copy because the step may start other sequences and reallocate the vector,
    // which would leave a reference dangling.
    SequenceEntry copy = sequences_[index];
    if (resume(copy)) {
        // Finished in its first step. Find it again: the step may have started others.
        for (auto& e : sequences_)
            if (e.id == id && e.handle) { e.handle.destroy(); e.handle = {}; }
        std::erase_if(sequences_, [](const SequenceEntry& e) { return !e.handle; });
        return {};
    }
    return {id};
}

void Runtime::stopSequence(SequenceHandle h) {
    if (!h) return;
    for (auto& e : sequences_)
        if (e.id == h.id && e.handle) {
            // A sequence that stops itself is suspended at its next wait and never resumed.
            e.owner.reset();
        }
}

void Runtime::stopSequencesOf(const Behaviour& owner) {
    for (auto& e : sequences_)
        if (e.owner.get() == &owner) e.owner.reset();
}

size_t Runtime::runningSequences() const {
    // Stopped or orphaned entries can linger until the next runSequences, so only those with a
    // living owner count.
    size_t n = 0;
    for (auto& e : sequences_)
        if (e.handle && e.owner) ++n;
    return n;
}

void Runtime::runSequences() {
    double now = clock_.time();
    long frame = clock_.frameCount();
    // Sequences started during this pass land beyond n; startSequence has already run their first
    // step.
    size_t n = sequences_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceEntry e = sequences_[i];
        if (!e.handle || !e.owner) continue;
        auto& p = e.handle.promise();
        // The frame test makes even a zero wait last until a later frame. The small tolerance
        // keeps rounding in the summed time from costing an extra frame.
        if (frame <= p.suspendedFrame || now + 1e-7 < p.wakeAt) continue;
        // Written through the index, not the copy e or an old reference, since the step may have
        // reallocated the vector. New entries are appended, so i still names this sequence.
        if (resume(e)) sequences_[i].owner.reset();
    }
    // Frames of ended, stopped or orphaned sequences are freed here, never while one of them runs.
    for (auto& e : sequences_)
        if (e.handle && (!e.owner || e.handle.done())) { e.handle.destroy(); e.handle = {}; }
    std::erase_if(sequences_, [](const SequenceEntry& e) { return !e.handle; });
}

}  // namespace gr
