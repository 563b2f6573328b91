#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/registry/TypeInfo.h"

// The component types that scene files, templates and the automation driver can
// name: each type's name, author-set fields and bindable operations. Each type
// lists its own fields in `static void Describe(TypeBuilder<T>&)` at the bottom
// of its .cpp; each folder's registration function (e.g. RegisterUiTypes) is the
// explicit list of its types, so nothing hangs on static initialisation order.
// Registering a name again replaces its entry, so calling such a function twice
// is harmless.
class Registry {
  public:
    static Registry& Global();

    // T derives from Component and is default-constructible.
    template <class T> TypeBuilder<T> Add(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
        TypeInfo& info = Insert(std::move(name), typeid(T));
        info.addTo = [](SceneObject& object) -> Component* { return object.AddComponent<T>(); };
        info.make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        return TypeBuilder<T>(info);
    }

    // The usual entry: T::Describe fills what Add<T> starts.
    template <class T> void Describe(std::string name) {
        TypeBuilder<T> builder = Add<T>(std::move(name));
        T::Describe(builder);
    }

    const TypeInfo* Find(std::string_view name) const;
    // By dynamic type.
    const TypeInfo* FindFor(const Component& c) const;
    // Registered name, else the demangled C++ name.
    std::string TypeNameOf(const Component& c) const;
    std::string NameOf(std::type_index type) const;

  private:
    TypeInfo& Insert(std::string name, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};
