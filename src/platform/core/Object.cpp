/*
 * Hands out slots with generation numbers, so that a handle to a dead object stops matching. An
 * Object takes its slot when constructed and gives it back once, in release() or at the latest in
 * its destructor. Freed slots are reused, the last freed first.
 */
#include "platform/core/Object.h"

#include <cassert>

namespace gr {
constinit detail::ObjectSlotView detail::objectSlotView;

namespace {
struct Table {
    std::vector<detail::ObjectSlot> slots{detail::ObjectSlot{}};  // slot 0 is the null handle
    std::vector<uint32_t> freeList;
    size_t live = 0;
    Table() { publish(); }
    ~Table() { detail::objectSlotView = {}; }
    void publish() { detail::objectSlotView = {slots.data(), slots.size()}; }
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

ObjectId ObjectTable::acquire(Object* o) {
    auto& t = table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
        // Growing can move the vector's storage, so the view that inline lookups read has to be
        // renewed.
        t.publish();
    }
    t.slots[index].object = o;
    ++t.live;
    return {index, t.slots[index].generation};
}

void ObjectTable::free(ObjectId id) {
    auto& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return;
    detail::ObjectSlot& s = t.slots[id.index];
    if (s.generation != id.generation) return;
    s.object = nullptr;
    // Makes old ids stale: {5, 1} no longer matches once slot 5 is at generation 2, which its next
    // object receives.
    ++s.generation;
    t.freeList.push_back(id.index);
    --t.live;
}

size_t ObjectTable::liveCount() { return table().live; }

Object::Object() : id_(ObjectTable::acquire(this)) {}

Object::~Object() { release(); }

void Object::release() {
    if (!alive_) return;
    alive_ = false;
    ObjectTable::free(id_);
}

}  // namespace gr
