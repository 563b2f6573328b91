/*
 * Gives the collider kinds their common behaviour: finding the body that moves them, and telling
 * the physics world when they are disabled. Box-like kinds pass a box in object space to the
 * LocalBox helpers, which carry the query through the object's transform and the answer back.
 */
#include "platform/engine/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/engine/components/WorldBounds.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/registry/TypeBuilder.h"

void Collider::OnDisable() {
    if (Engine::Exists() && Engine::Current().Physics())
        Engine::Current().Physics()->ColliderDisabled(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
    const ::Bounds box = Bounds();
    // Clamping each axis to the box leaves an inside point unchanged.
    return Vector3::Max(box.min(), Vector3::Min(box.max(), point));
}

::Bounds Collider::LocalBoxBounds(const ::Bounds& local) const {
    return TransformBounds(GetTransform().LocalToWorldMatrix(), local);
}

std::optional<SurfaceHit> Collider::RayLocalBox(const ::Bounds& local, const Ray& ray) const {
    // In the object's space the box is axis-aligned; the map is affine, so the
    // ray parameter stays the world distance along the unit direction.
    const Matrix4x4 toLocal = GetTransform().WorldToLocalMatrix();
    // The direction must not be normalized here: under scale 2 it becomes 0.5 long, so a face 1
    // local unit away still gives distance 2.
    std::optional<SurfaceHit> hit =
        RayBox(toLocal.MultiplyPoint3x4(ray.origin), toLocal.MultiplyVector(ray.direction), local);
    // Under uneven scale only the inverse transpose keeps a normal perpendicular to its surface.
    if (hit)
        hit->normal = toLocal.Transpose().MultiplyVector(hit->normal).Normalized();
    return hit;
}

Vector3 Collider::ClosestPointLocalBox(const ::Bounds& local, Vector3 point) const {
    const Transform& t = GetTransform();
    const Vector3 p = t.InverseTransformPoint(point);
    return t.TransformPoint(Vector3::Max(local.min(), Vector3::Min(local.max(), p)));
}

void Collider::Describe(TypeBuilder<Collider>& b) {
    b.ARCLASS_FIELD(Collider, isTrigger);
}
