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

TypeInfo& Registry::add(const std::string& name, std::type_index t) {
    if (byName_.count(name) || byType_.count(t)) {
        std::fprintf(stderr, "fatal: component type \"%s\" is registered twice\n", name.c_str());
        std::abort();
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = t;
    TypeInfo& ref = *info;
    byName_[name] = std::move(info);
    byType_[t] = &ref;
    return ref;
}

}  // namespace gr
