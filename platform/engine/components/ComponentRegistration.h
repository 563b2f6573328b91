#pragma once

class Registry;

// Registers the scene components of the engine core (physics shapes and
// bodies, cameras, lights, renderers, particles, audio sources, animators)
// with their author-set fields and bindable operations. Materials, meshes,
// sprites, clips and controllers are written by name and looked up when set.
void RegisterSceneComponentTypes(Registry& registry);
