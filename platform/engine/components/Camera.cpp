/*
 * Converts points between world, viewport (0 to 1 across the camera's rect) and screen pixels, and
 * builds the view and projection matrices. The point and ray conversions do not use those
 * matrices; they work from the object's position and rotation and from HalfExtent, so a change to
 * the projection must be made in both places. Screen variants go through the viewport ones, and
 * pixelRect follows the current screen size on each call.
 */
#include "platform/engine/components/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "platform/engine/registry/TypeBuilder.h"

// Returns the first enabled match in the order the scene search gives; null without an engine or a
// match.
Camera* Camera::Main() {
    if (!Engine::Exists())
        return nullptr;
    for (Camera* camera : Engine::Current().ActiveScene().FindObjectsOfType<Camera>()) {
        if (camera->IsActiveAndEnabled() && camera->Object().Tag() == "MainCamera")
            return camera;
    }
    return nullptr;
}

Rect Camera::pixelRect() const {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    // rect holds fractions of the screen: (0.5, 0, 0.5, 1) on 1920 by 1080 gives (960, 0, 960,
    // 1080).
    return {rect.x * width, rect.y * height, rect.width * width, rect.height * height};
}

float Camera::aspect() const {
    const Rect pixels = pixelRect();
    // A screen or rect without height gives 1 instead of a division by zero.
    return pixels.height > 0 ? pixels.width / pixels.height : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // Unit scale keeps the object's own scale out of the view.
    return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (!orthographic)
        return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return Matrix4x4::Ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane, farClipPlane);
}

Vector2 Camera::HalfExtent() const {
    // For perspective this is the half height at depth 1, about 0.577 for a 60 degree field of
    // view; callers multiply by depth to get the extent there. The orthographic size holds at
    // every depth.
    const float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    return {halfHeight * aspect(), halfHeight};
}

Vector2 Camera::ScreenToViewportPoint(Vector2 screen) const {
    const Rect pixels = pixelRect();
    return {pixels.width > 0 ? (screen.x - pixels.x) / pixels.width : 0.0f,
            pixels.height > 0 ? (screen.y - pixels.y) / pixels.height : 0.0f};
}

Vector2 Camera::ViewportToScreenPoint(Vector2 viewport) const {
    const Rect pixels = pixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    // The ray starts on the near plane, as nothing nearer is drawn.
    const Transform& t = GetTransform();
    const Vector2 half = HalfExtent();
    // Maps 0..1 to -1..1, so the viewport centre 0.5 becomes 0, on the camera's axis.
    const Vector2 ndc{viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f};
    if (orthographic) {
        const Vector3 local{ndc.x * half.x, ndc.y * half.y, nearClipPlane};
        // Orthographic rays are parallel: the viewport point moves the origin, not the direction.
        return Ray(t.Position() + t.Rotation() * local, t.Forward());
    }
    // The local z of 1 matters: multiplying by nearClipPlane then lands exactly on the near plane,
    // also towards the corners. A unit-length direction would fall short there.
    const Vector3 direction = t.Rotation() * Vector3{ndc.x * half.x, ndc.y * half.y, 1.0f};
    return Ray(t.Position() + direction * nearClipPlane, direction);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = GetTransform();
    // Undoes position and rotation only, so local.z is the depth along the camera's forward axis
    // in world units.
    const Vector3 local = Quaternion::Inverse(t.Rotation()) * (world - t.Position());
    const Vector2 half = HalfExtent();
    // A point in the camera's own plane has no perspective image; the tiny depth
    // keeps the result finite (far off screen) instead of dividing by zero.
    const float scale = orthographic ? 1.0f : (std::fabs(local.z) > 1e-6f ? local.z : 1e-6f);
    // With half extents (1, 0.5), a perspective point at local (5, 0, 10) gives x = (0.5 + 1) / 2
    // = 0.75 and y = 0.5. Behind the camera the negative depth mirrors x and y, so callers must
    // check that the returned z is positive.
    return {(local.x / scale / half.x + 1.0f) * 0.5f, (local.y / scale / half.y + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 viewport = WorldToViewportPoint(world);
    const Vector2 screen = ViewportToScreenPoint({viewport.x, viewport.y});
    return {screen.x, screen.y, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = GetTransform();
    const Vector2 half = HalfExtent();
    const Vector2 ndc{viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f};
    // Reverses the division in WorldToViewportPoint. viewport.z is depth from the camera, not from
    // the near plane; at 0 every perspective point collapses to the camera's position.
    const float scale = orthographic ? 1.0f : viewport.z;
    const Vector3 local{ndc.x * half.x * scale, ndc.y * half.y * scale, viewport.z};
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 viewport = ScreenToViewportPoint({screen.x, screen.y});
    // screen.z passes through unchanged as depth, since only x and y depend on the pixel rect.
    return ViewportToWorldPoint({viewport.x, viewport.y, screen.z});
}

void Camera::Describe(TypeBuilder<Camera>& b) {
    b.ARCLASS_FIELD(Camera, fieldOfView)
        .ARCLASS_FIELD(Camera, nearClipPlane)
        .ARCLASS_FIELD(Camera, farClipPlane)
        .ARCLASS_FIELD(Camera, orthographic)
        .ARCLASS_FIELD(Camera, orthographicSize)
        .ARCLASS_FIELD(Camera, clearFlags, {"Skybox", "SolidColor", "Depth", "Nothing"})
        .ARCLASS_FIELD(Camera, backgroundColor)
        .ARCLASS_FIELD(Camera, depth)
        .ARCLASS_FIELD(Camera, cullingMask)
        // The viewport as (x, y, width, height).
        .Property<Vector4>(
            "rect",
            [](const Camera& c) {
                return Vector4{c.rect.x, c.rect.y, c.rect.width, c.rect.height};
            },
            [](Camera& c, Vector4 v) {
                c.rect = {v.x, v.y, v.z, v.w};
            });
}
