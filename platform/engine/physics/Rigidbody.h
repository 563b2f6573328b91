#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

template <class T> class TypeBuilder;

// How AddForce's vector is taken: a force (newtons, over the step) or an
// acceleration, or a one-off impulse or change of velocity.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bits of Rigidbody::constraints.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1 << 1;
    static constexpr int FreezePositionY = 1 << 2;
    static constexpr int FreezePositionZ = 1 << 3;
    static constexpr int FreezeRotationX = 1 << 4;
    static constexpr int FreezeRotationY = 1 << 5;
    static constexpr int FreezeRotationZ = 1 << 6;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

// Puts its object under the physics world's control: gravity, forces and
// velocities move it at every physics step, and its colliders (on the object
// and its children) collide. A kinematic body moves only by MovePosition and
// MoveRotation. Forces added between steps act at the next step.
class Rigidbody : public Component {
  public:
    static void Describe(TypeBuilder<Rigidbody>& b);

    float mass = 1;
    // Fraction of velocity lost per second (linear and turning).
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    // World units per second.
    Vector3 velocity;
    // Degrees per second about each world axis.
    Vector3 angularVelocity;
    int constraints = RigidbodyConstraints::None;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // A force in the body's own axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Torque about world axes, in degrees (per second per second for a force).
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Moves the body there at the next physics step.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    Vector3 position() const;
    Quaternion rotation() const;

  private:
    friend class SimplePhysicsWorld;
    static Vector3 VelocityChange(Vector3 amount, ForceMode mode, float mass, float dt);

    // Accumulated until the next step, in each ForceMode.
    Vector3 force_[4];
    Vector3 torque_[4];
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
};
