#include "platform/engine/components/MeshFilter.h"

#include "platform/engine/components/MeshByName.h"
#include "platform/engine/registry/TypeBuilder.h"

void MeshFilter::Describe(TypeBuilder<MeshFilter>& b) {
    // Scene files call it "mesh".
    MeshByName(b, "mesh", &MeshFilter::sharedMesh);
    // A copy shares the mesh itself: a model's meshes are not registered by name, so a copy
    // made through the name would be empty.
    b.CopyWith([](const MeshFilter& from, MeshFilter& to) { to.sharedMesh = from.sharedMesh; });
}
