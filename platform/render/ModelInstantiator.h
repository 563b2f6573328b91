#pragma once

#include <string>
#include <vector>

#include "platform/render/GltfModel.h"

class Scene;
class SceneObject;

// Builds a loaded model as scene objects: one object per node with its local
// placement; where the node has a mesh, a MeshFilter and MeshRenderer (a
// SkinnedMeshRenderer for a skinned or morphed mesh) on it, one child object per
// further primitive; a Light where the node has one. One shared Material per
// model material, its colours as sRGB: "_Color"/"_BaseColor", "_MainTex",
// "_Metallic", "_Roughness", "_MetallicGlossMap", "_BumpMap", "_BumpScale",
// "_OcclusionMap", "_OcclusionStrength", "_EmissionColor" with "_EMISSION",
// "_EmissionMap", "_EmissionStrength", "_Unlit", "_Cull" (2: back faces hidden,
// 0: both drawn), "_Mode"/"_Surface"/"_Cutoff" for its alpha mode, and for each
// texture T its coordinate transform "T_ST" (scale x, y, offset x, y),
// "T_Rotation" (radians) and coordinate set "T_UV". Returns the root object, named `name`.
SceneObject* InstantiateModel(const ModelData& model, Scene& scene, SceneObject* parent,
                              const std::string& name);

struct ModelObjects {
    std::vector<SceneObject*> nodes; // by node index
    std::vector<std::vector<SceneObject*>>
        primitives; // by node index: the objects holding its mesh's primitives
};
// The same without the extra root: the model's root nodes become children of
// `parent`. A child of the same name that a prefab declared under a node's
// parent takes that node (its mesh filter and renderer are reused).
ModelObjects InstantiateModelNodes(const ModelData& model, Scene& scene, SceneObject& parent);
