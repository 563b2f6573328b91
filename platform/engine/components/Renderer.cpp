/*
 * Manages a renderer's material slots and measures its world box. Reading through sharedMaterial
 * leaves the slots alone, while material and materials go through OwnCopy, which replaces a shared
 * slot by a private copy. Describe exposes the same slots as a list of names.
 */
#include "platform/engine/components/Renderer.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/WorldBounds.h"
#include "platform/engine/registry/TypeBuilder.h"

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty()) {
        sharedMaterials.push_back(std::move(material));
    } else {
        sharedMaterials.front() = std::move(material);
    }
}

std::shared_ptr<Material> Renderer::OwnCopy(size_t slot) {
    std::shared_ptr<Material>& current = sharedMaterials[slot];
    if (!current)
        return nullptr;
    // Slots can be added to the public vector at any time, so the tracking list grows here before
    // it is indexed.
    if (instances_.size() < sharedMaterials.size())
        instances_.resize(sharedMaterials.size());
    // A slot counts as own only while it still holds the copy recorded for it. After
    // SetSharedMaterial puts in another material, the pointers differ and the next access copies
    // again; otherwise repeated calls return the same copy.
    if (instances_[slot].lock() != current) {
        current = std::make_shared<Material>(*current);
        instances_[slot] = current;
    }
    return current;
}

std::shared_ptr<Material> Renderer::material() {
    return sharedMaterials.empty() ? nullptr : OwnCopy(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    for (size_t slot = 0; slot < sharedMaterials.size(); ++slot)
        out.push_back(OwnCopy(slot));
    return out;
}

::Bounds Renderer::Bounds() const {
    const Transform& t = GetTransform();
    if (std::optional<::Bounds> local = LocalBounds())
        return TransformBounds(t.LocalToWorldMatrix(), *local);
    return ::Bounds{t.Position(), {}};
}

void Renderer::Describe(TypeBuilder<Renderer>& b) {
    // Materials by name, in slot order.
    b.Property<std::vector<std::string>>(
        "materials",
        [](const Renderer& r) {
            std::vector<std::string> names;
            // An empty slot gives an empty name, so that later names keep their slot index.
            for (const auto& m : r.sharedMaterials)
                names.push_back(m ? m->name : std::string());
            return names;
        },
        [](Renderer& r, std::vector<std::string> names) {
            r.sharedMaterials.clear();
            for (const std::string& name : names)
                r.sharedMaterials.push_back(Material::Named(name));
        });
}
