/*
 * Computes a mesh's bounds and keeps a program-wide library of meshes by name, where Named creates
 * and stores an empty mesh for an unknown name.
 */
#include "platform/engine/components/Mesh.h"

#include <map>

namespace {
std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& MeshLibrary() {
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> library;
    return library;
}
} // namespace

void Mesh::RecalculateBounds() {
    bounds = Bounds{};
    if (positions.empty())
        return;
    // Starts at a real vertex, so a mesh far from the origin does not get a box stretching back to
    // it.
    bounds.SetMinMax(positions.front(), positions.front());
    for (const Vector3& p : positions)
        bounds.Encapsulate(p);
}

void Mesh::Register(std::shared_ptr<Mesh> mesh) {
    if (mesh)
        MeshLibrary()[mesh->name] = mesh;
}

std::shared_ptr<Mesh> Mesh::Named(std::string_view name) {
    auto it = MeshLibrary().find(name);
    if (it != MeshLibrary().end())
        return it->second;
    auto made = std::make_shared<Mesh>();
    made->name = std::string(name);
    MeshLibrary().emplace(made->name, made);
    return made;
}

void Mesh::ClearRegistered() {
    MeshLibrary().clear();
}
