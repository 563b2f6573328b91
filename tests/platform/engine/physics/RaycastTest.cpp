/*
 * Fires rays and sphere overlaps at colliders placed in a live scene and compares hits with
 * distances worked out from the geometry. Each test builds its own engine and fills the active
 * scene. The Physics calls take no scene argument, so the engine has to stay alive while they run.
 * One fixed set of shapes is shared by a table of rays; the other tests cover filtering, mesh
 * bounds, overlaps and picking through a camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CameraPhysicsRaycaster.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/SphereCollider.h"

namespace {

struct RayCase {
    // Also becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants no duplicates.
    const char* name;
    Ray ray;
    bool hits;
    // Measured in world units along the ray, whatever the length of the direction given. This and
    // the normal are not looked at when a miss is expected.
    float distance;
    Vector3 normal;
};

// A unit box at the origin turned 45 degrees about y, a sphere of radius 1
// (0.5 scaled by 2) at (0, 0, 10), and a capsule along x at (0, 0, 20).
class RaycastShapes : public ::testing::TestWithParam<RayCase> {
  protected:
    // GoogleTest builds a new fixture for every ray, so each case starts with its own engine and
    // scene.
    Engine engine{std::make_unique<FixedStepClock>(0.02)};

    void SetUp() override {
        Scene& scene = engine.ActiveScene();
        SceneObject* box = scene.CreateObject("box");
        box->GetTransform().SetEulerAngles({0, 45, 0});
        box->AddComponent<BoxCollider>();
        SceneObject* sphere = scene.CreateObject("sphere");
        sphere->GetTransform().SetPosition({0, 0, 10});
        sphere->GetTransform().SetLocalScale({2, 2, 2});
        sphere->AddComponent<SphereCollider>();
        SceneObject* capsule = scene.CreateObject("capsule");
        capsule->GetTransform().SetPosition({0, 0, 20});
        auto* c = capsule->AddComponent<CapsuleCollider>();
        // Lays the capsule along x. The height of 4 includes the round caps, so it reaches from x
        // = -2 to x = 2.
        c->direction = 0;
        c->height = 4;
    }
};

// Serves twice: as the distance from the centre of a unit square to its corner, and as the size of
// both components of a unit normal at 45 degrees.
const float kHalfDiagonal = std::sqrt(0.5f);

TEST_P(RaycastShapes, FirstHit) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    // Stops on a wrong outcome, since the details of the hit mean nothing without one.
    ASSERT_EQ(Physics::Raycast(c.ray, hit), c.hits);
    if (!c.hits)
        return;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(hit.point, c.ray.GetPoint(c.distance)), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(hit.normal, c.normal), 0.0f, 1e-4f) << hit.normal.x << " " << hit.normal.y;
}

// Worked examples: at x = -0.1 the turned face lies at z = -0.607, so the ray from z = -5 travels
// 4.393. A ray that starts inside the box passes out of it unreported and meets the sphere's front
// at z = 9. From (-3, 0, 7) the sphere's centre is 3 * sqrt(2) away, less the radius of 1. The ray
// at height 1.1 clears the sphere, the tallest shape, by 0.1.
INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastShapes,
    ::testing::Values(
        // Straight ahead, just left of the turned box's front edge: its turned -z face, x + z = -sqrt(0.5).
        RayCase{"TurnedBoxFace", Ray({-0.1f, 0, -5}, {0, 0, 1}), true, 5 - (kHalfDiagonal - 0.1f),
                Vector3{-kHalfDiagonal, 0, -kHalfDiagonal}},
        RayCase{"AlongTurnedFaceNormal", Ray({-5, 0, -5}, {1, 0, 1}), true, 5 * std::sqrt(2.0f) - 0.5f,
                Vector3{-kHalfDiagonal, 0, -kHalfDiagonal}},
        RayCase{"BoxFromAbove", Ray({0, 5, 0}, {0, -1, 0}), true, 4.5f, Vector3{0, 1, 0}},
        RayCase{"PassesOverEverything", Ray({0, 1.1f, -5}, {0, 0, 1}), false, 0, {}},
        RayCase{"StartsInsideBox", Ray({0, 0, 0}, {0, 0, 1}), true, 9, Vector3{0, 0, -1}},
        RayCase{"ScaledSphereFromAbove", Ray({0, 5, 10}, {0, -1, 0}), true, 4, Vector3{0, 1, 0}},
        RayCase{"SphereAtAnAngle", Ray({-3, 0, 7}, {3, 0, 3}), true, 3 * std::sqrt(2.0f) - 1,
                Vector3{-kHalfDiagonal, 0, -kHalfDiagonal}},
        RayCase{"GrazesPastSphere", Ray({1.01f, 5, 10}, {0, -1, 0}), false, 0, {}},
        RayCase{"CapsuleCapAlongItsAxis", Ray({10, 0, 20}, {-1, 0, 0}), true, 8, Vector3{1, 0, 0}},
        RayCase{"CapsuleSide", Ray({1, 5, 20}, {0, -1, 0}), true, 4.5f, Vector3{0, 1, 0}},
        RayCase{"PointingAway", Ray({0, 5, 10}, {0, 1, 0}), false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, MaxDistanceLayersAndOrder) {
    Engine engine(std::make_unique<FixedStepClock>(0.02));
    Scene& scene = engine.ActiveScene();
    SceneObject* near = scene.CreateObject("near");
    // The unit box's front face is at z = 1.5, and the sphere further on begins at z = 5.5.
    near->GetTransform().SetPosition({0, 0, 2});
    near->SetLayer(8);
    near->AddComponent<BoxCollider>();
    SceneObject* far = scene.CreateObject("far");
    far->GetTransform().SetPosition({0, 0, 6});
    far->AddComponent<SphereCollider>();
    const Ray ray({0, 0, 0}, {0, 0, 1});
    // Objects store the layer's number; the name matters to GetMask, so it can be given after
    // SetLayer.
    LayerMask::SetLayerName(8, "Hotspots");

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.transform()->Object().Name(), "near");
    ASSERT_TRUE(Physics::Raycast(ray, hit, Mathf::Infinity, ~LayerMask::GetMask({"Hotspots"})));
    EXPECT_EQ(hit.transform()->Object().Name(), "far");
    // Neither object is on the UI layer, and a name that no layer has must not widen the mask.
    EXPECT_FALSE(Physics::Raycast(ray, hit, Mathf::Infinity, LayerMask::GetMask({"UI", "Nowhere"})));
    // The limit is inclusive: 1.4 falls short of the face at 1.5, and 1.5 just reaches it.
    EXPECT_FALSE(Physics::Raycast(ray, 1.4f));
    EXPECT_TRUE(Physics::Raycast(ray, 1.5f));

    // Hits come back nearest first, which the two distances below rely on.
    std::vector<RaycastHit> all = Physics::RaycastAll(ray);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FLOAT_EQ(all[0].distance, 1.5f);
    EXPECT_FLOAT_EQ(all[1].distance, 5.5f);

    // Disabled colliders and inactive objects are not there for rays.
    near->GetComponent<BoxCollider>()->SetEnabled(false);
    far->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray));
}

TEST(Physics, MeshColliderUsesTheMeshBoundsElseAUnitBox) {
    Engine engine(std::make_unique<FixedStepClock>(0.02));
    SceneObject* o = engine.ActiveScene().CreateObject("model");
    auto* collider = o->AddComponent<MeshCollider>();
    // Without a mesh the collider falls back to a box of size 1.
    EXPECT_FLOAT_EQ(collider->Bounds().size().x, 1.0f);
    auto mesh = std::make_shared<Mesh>();
    // Two opposite corners and no triangles will do, because the collider works with the bounds
    // and not with the surface.
    mesh->positions = {{-2, 0, -1}, {2, 3, 1}};
    mesh->RecalculateBounds();
    // The filter arrives after the collider, so the collider must look for the mesh when asked
    // rather than when it is added.
    o->AddComponent<MeshFilter>()->sharedMesh = mesh;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 0}, {0, -1, 0}), hit));
    // From y = 10 down to the top of the bounds at y = 3.
    EXPECT_FLOAT_EQ(hit.distance, 7.0f);
}

// In the last case the point is 0.78 from the ball's centre, so 0.28 from its surface and out of
// reach of 0.1. The corner of the ball's bounds is just 0.07 away, so a test against bounds would
// wrongly report it.
TEST(Physics, OverlapSphereTouchesShapesExactly) {
    Engine engine(std::make_unique<FixedStepClock>(0.02));
    Scene& scene = engine.ActiveScene();
    SceneObject* ball = scene.CreateObject("ball");
    ball->AddComponent<SphereCollider>();
    SceneObject* box = scene.CreateObject("box");
    box->GetTransform().SetPosition({3, 0, 0});
    box->AddComponent<BoxCollider>();
    // From (2, 0, 0) the box's face is 0.5 away, the ball's surface 1.5.
    EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 0.6f), std::vector<Collider*>{box->GetComponent<Collider>()});
    EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 1.6f).size(), 2u);
    // Inside the ball's bounds but outside the ball itself.
    EXPECT_TRUE(Physics::OverlapSphere({0.55f, 0.55f, 0}, 0.1f).empty());
}

TEST(Physics, CameraRaycasterPicksThroughTheMainCamera) {
    Engine engine(std::make_unique<FixedStepClock>(0.02));
    Scene& scene = engine.ActiveScene();
    SceneObject* target = scene.CreateObject("target");
    target->GetTransform().SetPosition({0, 0, 5});
    target->AddComponent<BoxCollider>();
    auto* raycaster = scene.CreateObject("EventSystem")->AddComponent<CameraPhysicsRaycaster>();
    SceneObject* hit = nullptr;
    float distance = 0;
    EXPECT_FALSE(raycaster->Raycast({640, 360}, hit, distance)); // no main camera yet

    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    // The tag is what lets the raycaster find the camera, as nothing hands it over directly.
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    // This screen point looks straight ahead, where the target's front face is at z = 4.5; the
    // corner (0, 0) looks past it.
    ASSERT_TRUE(raycaster->Raycast({640, 360}, hit, distance));
    EXPECT_EQ(hit, target);
    EXPECT_NEAR(distance, 4.5f - camera->nearClipPlane, 1e-4f); // from the near plane
    EXPECT_FALSE(raycaster->Raycast({0, 0}, hit, distance));
    camera->cullingMask = ~1; // the target's layer is not picked
    EXPECT_FALSE(raycaster->Raycast({640, 360}, hit, distance));
}

} // namespace
