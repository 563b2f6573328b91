/*
 * Checks the choice of main camera and the conversions between screen and world, for perspective
 * and orthographic views. Screen points are pixels counted from the bottom left. The expected
 * values are worked out from the camera's placement with the field of view, near distance and
 * orthographic size left at their defaults, so a change of those defaults breaks the numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/components/Camera.h"

namespace {

void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct CameraFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(0.02)}; // 1280 x 720 screen
    SceneObject* object = engine.ActiveScene().CreateObject("Main Camera");
    Camera* camera = object->AddComponent<Camera>();
};

TEST_F(CameraFixture, MainIsTheFirstActiveEnabledTaggedCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    SceneObject* second = engine.ActiveScene().CreateObject("other");
    auto* other = second->AddComponent<Camera>();
    second->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), other);
    object->SetTag("MainCamera");
    // Tagged later but on the object created first, so it wins over other.
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), other);
    second->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraFixture, RaysThroughTheCentreAndACorner) {
    object->GetTransform().SetPosition({1, 2, 3});
    object->GetTransform().SetEulerAngles({0, 90, 0}); // looks along +x
    const Ray centre = camera->ScreenPointToRay({640, 360});
    ExpectVectorNear(centre.direction, {1, 0, 0});
    ExpectVectorNear(centre.origin, {1.3f, 2, 3}); // on the near plane

    const Ray corner = camera->ScreenPointToRay({0, 0});
    // Half of a 60 degree vertical field of view; the width follows by the aspect, 0.577 * 1.778 =
    // 1.026.
    const float up = std::tan(30.0f * Mathf::Deg2Rad);
    const float across = up * 1280.0f / 720.0f;
    // Bottom left: down, and to the camera's left, which is world +z for a camera facing +x.
    ExpectVectorNear(corner.direction, Vector3{1, -up, across}.Normalized());

    camera->orthographic = true;
    const Ray flat = camera->ScreenPointToRay({0, 720});
    ExpectVectorNear(flat.direction, {1, 0, 0});
    // Top left without perspective: the direction stays that of the centre, and the origin shifts
    // by the half height 5 and the half width 5 * 1.778 = 8.89.
    ExpectVectorNear(flat.origin, {1.3f, 2 + 5, 3 + 5 * 1280.0f / 720.0f});
}

TEST_F(CameraFixture, ScreenPointsRoundTripAndAgreeWithTheMatrices) {
    object->GetTransform().SetPosition({0, 1, -10});
    object->GetTransform().SetEulerAngles({10, -20, 0});
    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        const Vector3 world{1.5f, -0.5f, 4};
        const Vector3 screen = camera->WorldToScreenPoint(world);
        ExpectVectorNear(camera->ScreenToWorldPoint(screen), world);

        // The renderer's matrices put the point at the same place of the screen.
        const Vector3 ndc = (camera->ProjectionMatrix() * camera->WorldToCameraMatrix()).MultiplyPoint(world);
        // Maps -1..1 to pixels: 0 lands at 640, the middle.
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 1280, screen.x, 0.05f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 720, screen.y, 0.05f);
        EXPECT_NEAR(camera->WorldToCameraMatrix().MultiplyPoint3x4(world).z, screen.z, 1e-3f);

        // A ray through the point's screen position passes through the point.
        const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        // Nearest point to world on the ray; the dot product is a distance along it only if the
        // direction has unit length.
        const Vector3 along = ray.origin + ray.direction * Vector3::Dot(world - ray.origin, ray.direction);
        ExpectVectorNear(along, world);
    }
}

} // namespace
