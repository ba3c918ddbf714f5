#pragma once
// dynamic_cast for components, remembered per dynamic type.
//
// Scripts look components up by type many times a frame (getComponent, the contact and pointer
// hooks), and each miss walks the class hierarchy and compares type names. What dynamic_cast<T*>
// does to a Component* depends only on the object's dynamic type: it is either no T, or the same
// shift of the pointer for every object of that type (components use no virtual inheritance). So
// the answer is worked out once per dynamic type and target type, and kept in a small table per
// thread (engines may run on several threads at once).
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "platform/core/Component.h"

namespace gr {

namespace detail {
struct CastMemo {
    const std::type_info* from = nullptr;
    std::ptrdiff_t shift = 0;
    bool isA = false;
};

template <class T>
T* memoCast(Component* c) {
    // Direct-mapped: a collision only means working the answer out again.
    constexpr std::uintptr_t kSlots = 64;
    thread_local CastMemo memo[kSlots];
    const std::type_info* from = &typeid(*c);
    CastMemo& m = memo[(reinterpret_cast<std::uintptr_t>(from) >> 4) % kSlots];
    if (m.from != from) {
        T* t = dynamic_cast<T*>(c);
        m.from = from;
        m.isA = t != nullptr;
        m.shift = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
        return t;
    }
    return m.isA ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + m.shift) : nullptr;
}
}  // namespace detail

/// dynamic_cast<T*>(c). Also right inside a constructor or destructor: there the dynamic type is
/// the base being built, laid out as that base always is.
template <class T>
T* componentCast(Component* c) {
    return c ? detail::memoCast<T>(c) : nullptr;
}
template <class T>
const T* componentCast(const Component* c) {
    return c ? detail::memoCast<T>(const_cast<Component*>(c)) : nullptr;
}

}  // namespace gr
