#pragma once

#include <cstdint>

#include "platform/engine/math/Math.h"

class SceneObject;

enum class Space { Self, World };

// Placement of a scene object: local position, rotation and scale relative to the
// parent. The hierarchy itself is kept by SceneObject; Transform reads it.
// Angles are in degrees; the world is left-handed with y up.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& Object() const { return owner_; }
    Transform* Parent() const;
    int ChildCount() const;
    Transform& GetChild(int index) const;
    // Re-parents the object. worldPositionStays keeps its world placement;
    // otherwise its local values are kept and its world placement moves.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // A child by name, or a path of names separated by "/".
    Transform* Find(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        ++s_changes;
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q;
        ++s_changes;
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        ++s_changes;
    }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Matrix4x4 LocalMatrix() const { return Matrix4x4::TRS(localPosition_, localRotation_, localScale_); }
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());

    // Counts every change of any transform, so a cache of world placements
    // (the physics world's) can tell in one comparison that nothing moved.
    static std::uint64_t Changes() { return s_changes; }

  private:
    static inline std::uint64_t s_changes = 0;
    SceneObject& owner_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = Quaternion::Identity();
    Vector3 localScale_{1, 1, 1};
};
