#pragma once

#include <vector>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/RaycastHit.h"

class Collider;

// Queries against the colliders of the active scene (active and enabled ones,
// triggers included), and the scene-wide gravity. The installed physics world
// answers the ray casts; without one, each collider's own shape does. Layer masks select objects by
// their layer (one bit per layer); distances are world units.
class Physics {
  public:
    static constexpr int AllLayers = ~0;

    // The nearest hit within maxDistance.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = AllLayers);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = AllLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = AllLayers);
    // Every hit within maxDistance, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              int layerMask = AllLayers);
    // Colliders that touch or lie within the sphere, in scene order.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers);

    // (0, -9.81, 0) until changed; it stays changed for the rest of the run.
    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);
};
