#include "platform/core/Object.h"

#include <cassert>

namespace gr {
constinit detail::ObjectSlots detail::objectSlots;

namespace {
detail::ObjectSlots& table() { return detail::objectSlots; }
}  // namespace

ObjectId ObjectTable::acquire(Object* o) {
    auto& t = table();
    uint32_t index;
    if (t.slots.empty()) t.slots.push_back({});
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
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
