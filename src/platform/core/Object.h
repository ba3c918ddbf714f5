#pragma once
// Generational handles: the only way code keeps hold of scene objects and components past one call.
#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace gr {

/// Identity of an Object: a slot and the generation the slot had when the object took it.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

/// Base of everything a Ref can point at. Taking and releasing a slot is automatic;
/// `release()` lets a destroyed-but-not-yet-freed object read as gone at once.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ObjectId id() const { return id_; }
    /// True until the object is destroyed (at once or at the end of the frame).
    bool alive() const { return alive_; }

protected:
    /// Invalidates every Ref to this object now; memory is freed later by its owner.
    void release();

private:
    ObjectId id_;
    bool alive_ = true;
};

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
/// Where the slot table's entries are now (slot 0 is the null handle), kept up to date by the
/// table. Plain pointers, so it is set before any code runs, and a lookup is a compare and a load.
struct ObjectSlotView {
    const ObjectSlot* slots = nullptr;
    size_t count = 0;
};
extern constinit ObjectSlotView objectSlotView;
}  // namespace detail

/// The slot table behind Ref. Single-threaded: game thread only.
class ObjectTable {
public:
    /// Every Ref is checked on every use, many times a frame: kept inline.
    static Object* lookup(ObjectId id) {
        const detail::ObjectSlotView& v = detail::objectSlotView;
        if (id.index == 0 || id.index >= v.count) return nullptr;
        const detail::ObjectSlot& s = v.slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static ObjectId acquire(Object* o);
    static void free(ObjectId id);
    static size_t liveCount();
};

/// A handle to an Object that reads as empty once its target is destroyed. Checked on every use.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    template <class U>
    Ref(const Ref<U>& o) : id_(o.id()) { static_assert(std::is_base_of_v<T, U>); }

    /// The target, or nullptr when it has been destroyed (or was never set).
    T* get() const { return static_cast<T*>(ObjectTable::lookup(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

}  // namespace gr
