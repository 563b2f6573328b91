#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"

// The physics world on Bullet. Implemented:
// - box, sphere, capsule and mesh colliders (triangles for static meshes, their
//   convex hull on a moving body), solid or trigger, with the object's layer;
// - rigid bodies with mass, drag, angular drag, gravity on or off, kinematic,
//   forces, impulses and torques (world or own axes), move-to position and
//   rotation, velocity and angular velocity, frozen axes; every collider on the
//   body's object and below it moves with it as one compound;
// - the scene-wide gravity (`Physics::Gravity`), read at every step;
// - ray casts with a length limit and a layer mask, nearest hit first;
// - trigger and collision begin / stay / end for the behaviours of both
//   objects, in scene order, within the step; a collider that is disabled,
//   deactivated or destroyed leaves the world at once with its exits reported.
//
// The world mirrors the scene: before each step and before a query (when a
// transform or the set of colliders changed since the last look) it brings
// Bullet's objects up to date with the colliders and bodies of the scene.
// Install it with engine.SetPhysics(&world); it removes itself when destroyed.
class BulletPhysicsWorld : public PhysicsWorld {
  public:
    BulletPhysicsWorld();
    ~BulletPhysicsWorld() override;
    BulletPhysicsWorld(const BulletPhysicsWorld&) = delete;
    BulletPhysicsWorld& operator=(const BulletPhysicsWorld&) = delete;

    void Step(Scene& scene, float dt) override;
    void ColliderDisabled(Collider& collider) override;
    std::vector<RaycastHit> RaycastAll(Scene& scene, const Ray& ray, float maxDistance,
                                       int layerMask) override;
    bool Raycast(Scene& scene, const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) override;

    // Pairs of colliders in contact after the last step.
    size_t ContactCount() const;
    // Bullet objects in the world: one per moving body, one per other collider.
    size_t ObjectCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
