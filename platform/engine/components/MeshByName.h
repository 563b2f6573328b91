#pragma once

#include <memory>
#include <string>

#include "platform/engine/components/Mesh.h"
#include "platform/engine/registry/TypeBuilder.h"

// A mesh field as scene files write it: the mesh's name, "" for none. For the
// Describe of each type that holds a mesh.
template <class T>
TypeBuilder<T>& MeshByName(TypeBuilder<T>& b, std::string key, std::shared_ptr<Mesh> T::*member) {
    return b.template Property<std::string>(
        std::move(key), [member](const T& t) { return t.*member ? (t.*member)->name : std::string(); },
        [member](T& t, std::string mesh) { t.*member = mesh.empty() ? nullptr : Mesh::Named(mesh); });
}
