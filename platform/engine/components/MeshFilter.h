#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/components/Mesh.h"

template <class T> class TypeBuilder;

// Holds the mesh that the object's mesh renderer draws. Meshes are shared by
// every object made from the same model.
class MeshFilter : public Component {
  public:
    static void Describe(TypeBuilder<MeshFilter>& b);

    std::shared_ptr<Mesh> sharedMesh;
};
