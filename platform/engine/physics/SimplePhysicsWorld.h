#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"

class Collider;
class Rigidbody;

// A small physics world for the engine core: at every step it moves the
// non-kinematic rigid bodies (gravity, forces, drag, velocity), finds
// overlapping colliders (by their world boxes; spheres exactly) and reports
// the contacts to every enabled behaviour on both objects, in each object's
// component order: trigger contacts when either collider is a trigger,
// collision contacts when neither is and at least one has a rigid body. A
// collision also pushes moving bodies apart and stops them closing in.
// Install it with engine.SetPhysics(&world); it removes itself when destroyed.
class SimplePhysicsWorld : public PhysicsWorld {
  public:
    SimplePhysicsWorld() = default;
    ~SimplePhysicsWorld() override;
    SimplePhysicsWorld(const SimplePhysicsWorld&) = delete;
    SimplePhysicsWorld& operator=(const SimplePhysicsWorld&) = delete;

    void Step(Scene& scene, float dt) override;
    void ColliderDisabled(Collider& collider) override;

    // Pairs of colliders in contact after the last step.
    size_t ContactCount() const { return pairs_.size(); }

  private:
    enum class Kind { Trigger, Collision };
    enum class Phase { Enter, Stay, Exit };
    struct Contact {
        Vector3 point;
        Vector3 normal; // from b towards a
        float depth = 0;
    };
    struct Pair {
        Ref<Collider> a;
        Ref<Collider> b;
        Kind kind;
        Contact contact;
        Vector3 relativeVelocity; // b's velocity relative to a's
    };
    struct Event {
        Phase phase;
        Pair pair;
    };

    static void Integrate(Scene& scene, float dt);
    static std::optional<Contact> Overlap(const Collider& a, const Collider& b);
    static void Resolve(Rigidbody* bodyA, Rigidbody* bodyB, const Contact& contact);
    const Pair* Find(const Collider* a, const Collider* b, Kind kind) const;
    void Deliver(const Event& event);
    static void DeliverTo(Phase phase, const Pair& pair, bool toA);

    std::vector<Pair> pairs_;
};
