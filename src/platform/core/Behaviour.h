#pragma once
// The base of the game's behaviours: the hooks the engine calls, and timed sequences.
#include <cstdint>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"

namespace gr {

class Collider2D;

/// A contact between two colliders, as seen from one of them.
struct Contact {
    SceneObject* other = nullptr;      ///< the other collider's object
    Collider2D* otherCollider = nullptr;
    Collider2D* ownCollider = nullptr;
    Vec2 normal;                       ///< from this side towards the other (collision contacts)
    Vec2 point;                        ///< a contact point in world space (collision contacts)
};

/// Which hooks a behaviour type overrides; computed at compile time so idle hooks cost nothing.
enum HookBits : uint32_t { kHookUpdate = 1, kHookPhysicsStep = 2, kHookLateUpdate = 4 };

class Behaviour : public Component {
public:
    // Every hook is optional. Contact and pointer hooks reach only enabled behaviours on active objects.
    /// Once, before the first frame in which the behaviour is enabled.
    virtual void onStart() {}
    /// Every frame.
    virtual void onUpdate() {}
    /// Every physics step (0.02 s of game time), before the physics world steps.
    virtual void onPhysicsStep() {}
    /// Every frame, after every onUpdate and the frame's sequences.
    virtual void onLateUpdate() {}
    virtual void onCollisionBegin(const Contact&) {}
    virtual void onCollisionEnd(const Contact&) {}
    virtual void onTriggerBegin(const Contact&) {}
    virtual void onTriggerEnd(const Contact&) {}
    /// The primary pointer went down on one of this object's colliders.
    virtual void onPointerDown() {}
    /// The primary pointer went up over one of this object's colliders.
    virtual void onPointerUp() {}

    /// Starts a timed sequence owned by this behaviour; its first step runs before this returns.
    SequenceHandle start(Sequence s);
    /// Stops a sequence started by any behaviour. Stopping one that has ended does nothing.
    void stop(SequenceHandle h);
    /// Stops every sequence this behaviour started.
    void stopAllSequences();

    bool started() const { return started_; }
    uint32_t hooks() const { return hooks_; }

private:
    friend class Runtime;
    template <class T> friend T* addBehaviourHooks(T*);
    bool started_ = false;
    uint32_t hooks_ = kHookUpdate | kHookPhysicsStep | kHookLateUpdate;
    int listIndex_[3] = {-1, -1, -1};
};

/// The hooks that T actually overrides.
template <class T>
constexpr uint32_t hookBitsOf() {
    uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Behaviour::*)()>) bits |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Behaviour::*)()>) bits |= kHookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Behaviour::*)()>) bits |= kHookLateUpdate;
    return bits;
}

template <class T>
T* addBehaviourHooks(T* b) {
    if constexpr (std::is_base_of_v<Behaviour, T>) static_cast<Behaviour*>(b)->hooks_ = hookBitsOf<T>();
    return b;
}

}  // namespace gr
