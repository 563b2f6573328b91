#pragma once

class Engine;
class SceneObject;

// Copies `original` and its subtree under `parent` (or as a root of the active
// scene): names, tags, layers, active flags, local placements, every component
// whose type is registered with its registered fields and enabled flag, and the
// scene-file event bindings. References into the copied subtree point at the
// copies; references outside it stay. The copies wake (Awake, OnEnable) once the
// whole copy exists.
SceneObject* CloneSubtree(const SceneObject& original, SceneObject* parent);

// Makes CloneSubtree the engine's Instantiate.
void InstallSubtreeCloner(Engine& engine);
