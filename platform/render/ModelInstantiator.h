#pragma once

#include <string>
#include <vector>

#include "platform/render/GltfModel.h"

class Scene;
class SceneObject;

// Builds a loaded model as scene objects: one object per node with its local
// placement, a MeshFilter and MeshRenderer where the node has a mesh (one child
// object per further primitive), and one shared Material per model material
// carrying "_Color"/"_BaseColor", "_MainTex", "_EmissionColor" with "_EMISSION",
// and "_Mode"/"_Surface"/"_Cutoff" for its alpha mode. Returns the root object,
// named `name`.
SceneObject* InstantiateModel(const ModelData& model, Scene& scene, SceneObject* parent,
                              const std::string& name);
// The same without the extra root: the model's root nodes become children of
// `parent`. A child of the same name that a prefab declared under a node's
// parent takes that node (its mesh filter and renderer are reused). Returns the
// object made for each node, by node index.
std::vector<SceneObject*> InstantiateModelNodes(const ModelData& model, Scene& scene, SceneObject& parent);
