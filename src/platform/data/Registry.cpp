/*
 * Stores the registered component types and looks them up by name or by C++ type. byName_ owns
 * each TypeInfo and byType_ points to the same object, so add must fill both. Registering a name
 * or type twice, or asking callName for an unregistered operation, aborts the process.
 */
#include "platform/data/Registry.h"

#include <cstdio>
#include <cstdlib>

namespace gr {

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "none";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
    }
    return "?";
}

Registry& Registry::instance() {
    static Registry r;
    return r;
}

const TypeInfo* Registry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

const std::string& Registry::nameOf(const Component& c) const {
    static const std::string unregistered = "?";
    const TypeInfo* t = find(std::type_index(typeid(c)));
    return t ? t->name : unregistered;
}

std::string Registry::callName(std::type_index type, std::type_index fnType, const void* fn) const {
    const TypeInfo* t = find(type);
    // The function type is compared before calls(fn) because fn arrives as an untyped pointer.
    if (t)
        for (const auto& [name, op] : t->ops)
            if (op.fnType == fnType && op.calls && op.calls(fn)) return t->name + "." + name;
    std::fprintf(stderr, "fatal: no registered operation of \"%s\" calls that member function\n",
                 t ? t->name.c_str() : type.name());
    std::abort();
}

TypeInfo& Registry::add(const std::string& name, std::type_index t) {
    if (byName_.count(name) || byType_.count(t)) {
        std::fprintf(stderr, "fatal: component type \"%s\" is registered twice\n", name.c_str());
        std::abort();
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = t;
    // Taken before info is moved into the map; the TypeInfo stays at its heap address, so the
    // reference and the byType_ pointer remain valid.
    TypeInfo& ref = *info;
    byName_[name] = std::move(info);
    byType_[t] = &ref;
    return ref;
}

}  // namespace gr
