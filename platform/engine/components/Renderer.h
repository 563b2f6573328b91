#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/math/Bounds.h"

template <class T> class TypeBuilder;

// Draws something with materials. `sharedMaterials` may be shared with other
// renderers; material() and materials() give this renderer its own copies on
// first access, so that changing them affects only this renderer. Disabling the
// renderer hides it.
class Renderer : public Behaviour {
  public:
    // What every renderer has; each kind Include<Renderer>s it.
    static void Describe(TypeBuilder<Renderer>& b);

    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // The first shared material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    // Puts `material` in the first slot (the renderer does not own it).
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // The renderer's own copy of the first material, made on first access; null
    // without materials.
    std::shared_ptr<Material> material();
    // Own copies of every material.
    std::vector<std::shared_ptr<Material>> materials();

    // World-space box around what the renderer draws; zero-size at the object's
    // position when it has nothing to measure.
    ::Bounds Bounds() const;

  protected:
    // The drawn extent in the object's own space, when known.
    virtual std::optional<::Bounds> LocalBounds() const { return std::nullopt; }

  private:
    std::shared_ptr<Material> OwnCopy(size_t slot);

    // Copies this renderer made, per slot; a slot holding anything else is shared.
    std::vector<std::weak_ptr<Material>> instances_;
};
