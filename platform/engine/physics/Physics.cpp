/*
 * Answers ray and sphere queries on the active scene. Ray casts go to the installed physics world
 * if there is one, and otherwise to a scan that asks each candidate collider; OverlapSphere uses
 * the scan in both cases. Gravity is kept here as shared state, and SimplePhysicsWorld reads it at
 * each step.
 */
#include "platform/engine/physics/Physics.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/Rigidbody.h"

namespace {
Vector3 g_gravity{0.0f, -9.81f, 0.0f};

// Keeps the order in which the scene lists its colliders; without an engine the result is empty,
// not an error.
std::vector<Collider*> Candidates(int layerMask) {
    std::vector<Collider*> out;
    if (!Engine::Exists())
        return out;
    for (Collider* c : Engine::Current().ActiveScene().FindObjectsOfType<Collider>()) {
        if (c->IsActiveAndEnabled() && c->Object().IsAlive() &&
            LayerMask::Contains(layerMask, c->Object().Layer())) {
            out.push_back(c);
        }
    }
    return out;
}

PhysicsWorld* InstalledWorld() {
    return Engine::Exists() ? Engine::Current().Physics() : nullptr;
}
} // namespace

Transform* RaycastHit::transform() const {
    return collider ? &collider->GetTransform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    // A non-null world implies that the engine exists, so Engine::Current() can be used here.
    if (PhysicsWorld* world = InstalledWorld())
        return world->RaycastAll(Engine::Current().ActiveScene(), ray, maxDistance, layerMask);
    std::vector<RaycastHit> hits;
    for (Collider* c : Candidates(layerMask)) {
        std::optional<SurfaceHit> s = c->IntersectRay(ray);
        if (!s || s->distance > maxDistance)
            continue;
        hits.push_back({c, ray.GetPoint(s->distance), s->normal, s->distance});
    }
    // The stable sort keeps scene order between equal distances, so Raycast picks the same
    // collider each time.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    if (PhysicsWorld* world = InstalledWorld())
        return world->Raycast(Engine::Current().ActiveScene(), ray, maxDistance, layerMask, hit);
    // The list is sorted, so its front is the nearest hit. On a miss `hit` keeps its old contents.
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty())
        return false;
    hit = hits.front();
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit ignored;
    return Raycast(ray, ignored, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask) {
    std::vector<Collider*> out;
    for (Collider* c : Candidates(layerMask)) {
        // A centre inside the shape is its own nearest point, so it counts at distance 0, even
        // with radius 0.
        if ((c->ClosestPoint(center) - center).SqrMagnitude() <= radius * radius)
            out.push_back(c);
    }
    return out;
}

Vector3 Physics::Gravity() {
    return g_gravity;
}

void Physics::SetGravity(Vector3 gravity) {
    g_gravity = gravity;
}
