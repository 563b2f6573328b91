#include "platform/engine/components/MeshFilter.h"

#include "platform/engine/components/MeshByName.h"
#include "platform/engine/registry/TypeBuilder.h"

void MeshFilter::Describe(TypeBuilder<MeshFilter>& b) {
    // Scene files call it "mesh".
    MeshByName(b, "mesh", &MeshFilter::sharedMesh);
}
