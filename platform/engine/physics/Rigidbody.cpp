/*
 * Collects what callers ask of a body between physics steps: forces and torques are summed per
 * mode, and one pending move each is kept for position and rotation. SimplePhysicsWorld takes and
 * clears them when it integrates; nothing here moves the object itself.
 */
#include "platform/engine/physics/Rigidbody.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    force_[static_cast<int>(mode)] += force;
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    // Uses the rotation at the time of the call; turning the body before the step does not turn
    // the force.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    torque_[static_cast<int>(mode)] += torque;
}

void Rigidbody::MovePosition(Vector3 position) {
    // A second call before the step replaces the first.
    movePosition_ = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    moveRotation_ = rotation;
}

Vector3 Rigidbody::position() const {
    return GetTransform().Position();
}

Quaternion Rigidbody::rotation() const {
    return GetTransform().Rotation();
}

Vector3 Rigidbody::VelocityChange(Vector3 amount, ForceMode mode, float mass, float dt) {
    // Mass 2, amount 10 and dt 0.02 give 0.1 as Force and 5 as Impulse. A mass of zero or less
    // makes both zero, while the other modes ignore mass.
    const float inverseMass = mass > 0 ? 1.0f / mass : 0.0f;
    switch (mode) {
    case ForceMode::Force:
        return amount * (inverseMass * dt);
    case ForceMode::Acceleration:
        return amount * dt;
    case ForceMode::Impulse:
        return amount * inverseMass;
    case ForceMode::VelocityChange:
        return amount;
    }
    return {};
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& b) {
    b.ARCLASS_FIELD(Rigidbody, mass)
        .ARCLASS_FIELD(Rigidbody, drag)
        .ARCLASS_FIELD(Rigidbody, angularDrag)
        .ARCLASS_FIELD(Rigidbody, useGravity)
        .ARCLASS_FIELD(Rigidbody, isKinematic)
        .ARCLASS_FIELD(Rigidbody, velocity)
        .ARCLASS_FIELD(Rigidbody, angularVelocity)
        .ARCLASS_FIELD(Rigidbody, constraints);
}
