/*
 * Keeps one TypeInfo per registered name and finds it by name or by a component's dynamic type.
 * Insert writes both indexes, and the lookups read them without changing anything. Each entry sits
 * in its own heap allocation, so growing the list moves no entry that a caller points at.
 */
#include "platform/engine/registry/Registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace {

std::string Demangle(const char* mangled) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

} // namespace

Registry& Registry::Global() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::Insert(std::string name, std::type_index type) {
    auto it = byName_.find(name);
    TypeInfo* info;
    if (it != byName_.end()) {
        // Replaced in place: pointers held by loaders stay valid.
        info = it->second;
        // Two names may register the same type, and the later one then owns the type index; only
        // the entry it still points at may clear it.
        if (byType_[info->type] == info)
            byType_.erase(info->type);
        *info = TypeInfo{};
    } else {
        types_.push_back(std::make_unique<TypeInfo>());
        info = types_.back().get();
        byName_.emplace(name, info);
    }
    info->name = std::move(name);
    info->type = type;
    byType_[type] = info;
    return *info;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::FindFor(const Component& c) const {
    auto it = byType_.find(typeid(c));
    return it == byType_.end() ? nullptr : it->second;
}

std::string Registry::TypeNameOf(const Component& c) const {
    return NameOf(typeid(c));
}

std::string Registry::NameOf(std::type_index type) const {
    auto it = byType_.find(type);
    return it != byType_.end() ? it->second->name : Demangle(type.name());
}
