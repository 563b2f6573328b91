/*
 * Describes the skinned renderer as everything Renderer describes plus its mesh, through
 * MeshByName.
 */
#include "platform/engine/components/SkinnedMeshRenderer.h"

#include "platform/engine/components/MeshByName.h"
#include "platform/engine/registry/TypeBuilder.h"

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& b) {
    MeshByName(b.Include<Renderer>(), "sharedMesh", &SkinnedMeshRenderer::sharedMesh);
}
