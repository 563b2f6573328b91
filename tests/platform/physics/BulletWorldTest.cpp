/*
 * Runs ray casts, trigger hooks and rigid body motion of the engine against a real Bullet world. A
 * fixture installs the world in an engine whose clock advances 0.02 s a frame; tests then place
 * objects and query through the static Physics calls or advance time with Frame. The ray cases
 * share one row of shapes along +z and differ only in their parameters. Casts see changes to
 * shapes without a frame in between, while falling bodies and new contacts need frames to come
 * about.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CameraPhysicsRaycaster.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/physics/BulletPhysicsWorld.h"

namespace {

// Largest error accepted when a cast's distance, point or normal is compared with the value worked
// out from the shapes' sizes.
constexpr float kTolerance = 2e-3f;

// Members are initialised in the order they are declared, and scene is a reference taken from
// engine, so it has to stay below engine. The constructor then hands the world to the engine
// before a test places its first object.
struct BulletFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    BulletPhysicsWorld world;
    Scene& scene = engine.ActiveScene();

    BulletFixture() { engine.SetPhysics(&world); }

    SceneObject* Place(const char* name, Vector3 at) {
        SceneObject* o = scene.CreateObject(name);
        o->GetTransform().SetPosition(at);
        return o;
    }
    // Returns an empty string for a miss, so hits and misses can both be checked with one string
    // comparison. Objects in a test therefore need names that are distinct and not empty.
    std::string FirstHit(const Ray& ray, float maxDistance = Mathf::Infinity, int mask = Physics::AllLayers) {
        RaycastHit hit;
        if (!Physics::Raycast(ray, hit, maxDistance, mask))
            return "";
        return hit.collider->Object().Name();
    }
};

// One row of the case table. When hit is empty the test returns before it reads distance and
// normal, so such rows fill them with placeholders.
struct RayCase {
    const char* name;
    Ray ray;
    float maxDistance;
    const char* hit; // empty: nothing
    float distance;
    Vector3 normal;
};

// Along +z from the origin: a box (front face at z = 2.5, a thin wall on layer
// 8 at z = 4, a scaled sphere (radius 1) at z = 8, a capsule across at z = 12,
// and a ramp of two mesh triangles whose box would be hit far earlier.
class BulletRays : public BulletFixture, public ::testing::WithParamInterface<RayCase> {
  protected:
    void SetUp() override {
        Place("box", {0, 0, 3})->AddComponent<BoxCollider>();
        SceneObject* wall = Place("wall", {0, 0, 4});
        wall->SetLayer(8);
        // Centred at z = 4 and 0.1 thick, so the front face is at 3.95: a ray from z = 3.6 meets
        // it after 0.35.
        wall->AddComponent<BoxCollider>()->size = {4, 4, 0.1f};
        SceneObject* sphere = Place("sphere", {0, 0, 8});
        // Scaling by 2 gives radius 1 and a front at z = 7, which is 3.4 away from a ray that
        // starts at z = 3.6.
        sphere->GetTransform().SetLocalScale({2, 2, 2});
        sphere->AddComponent<SphereCollider>();
        auto* capsule = Place("capsule", {0, 0, 12})->AddComponent<CapsuleCollider>();
        // Direction 0 lays the capsule along x. With height 4, caps included, it ends at x = 2, so
        // a ray from x = 10 towards -x travels 8.
        capsule->direction = 0;
        capsule->height = 4;
        // A slope rising from (x, 0, 20) to (x, 5, 25): the ray at height 1 meets it at z = 21.
        auto mesh = std::make_shared<Mesh>();
        mesh->positions = {{-5, 0, 0}, {5, 0, 0}, {-5, 5, 5}, {5, 5, 5}};
        mesh->indices = {0, 2, 1, 1, 2, 3};
        mesh->RecalculateBounds();
        // Lowered by 1 so that a ray at world height 0 meets the slope at its local height 1. From
        // z = 14 that is 7 to the surface at z = 21, whereas the mesh's bounding box would already
        // be met at z = 20, after 6.
        SceneObject* ramp = Place("ramp", {0, -1, 20});
        ramp->AddComponent<MeshFilter>()->sharedMesh = mesh;
        ramp->AddComponent<MeshCollider>();
    }
};

TEST_P(BulletRays, FrontMostHitWithinTheLimit) {
    const RayCase& c = GetParam();
    LayerMask::SetLayerName(8, "Hotspots");
    // The case name picks the mask: a name containing "Layer" casts against everything except
    // layer 8, where the wall is. A new case with that word in its name loses the wall too.
    const int mask = std::string(c.name).find("Layer") != std::string::npos
                         ? ~LayerMask::GetMask({"Hotspots"})
                         : Physics::AllLayers;
    RaycastHit hit;
    const bool found = Physics::Raycast(c.ray, hit, c.maxDistance, mask);
    // A mismatch has to stop the test here, because the checks below read hit.collider, which a
    // miss gives no reason to be set.
    ASSERT_EQ(found, *c.hit != 0);
    if (!found)
        return;
    EXPECT_EQ(hit.collider->Object().Name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, kTolerance);
    // Compares the point with the one at the expected distance along the ray, so a point that
    // disagrees with the reported distance is caught.
    EXPECT_NEAR(Vector3::Distance(hit.point, c.ray.GetPoint(c.distance)), 0.0f, kTolerance);
    EXPECT_NEAR(Vector3::Distance(hit.normal, c.normal), 0.0f, kTolerance);
}

const Ray kAhead({0, 0, 0}, {0, 0, 1});

// The box's front is at z = 2.5, hence a hit at 2.5 without a limit and none with 2.49. The last
// argument turns each row's name into the test's name; GoogleTest needs these to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Bullet, BulletRays,
    ::testing::Values(
        RayCase{"NearestOfMany", kAhead, Mathf::Infinity, "box", 2.5f, {0, 0, -1}},
        RayCase{"JustShortOfIt", kAhead, 2.49f, "", 0, {}},
        RayCase{"LayerMaskSkipsTheWall",
                Ray({0, 0, 3.6f}, {0, 0, 1}),
                Mathf::Infinity,
                "sphere",
                3.4f,
                {0, 0, -1}},
        RayCase{
            "WallWhenNotMasked", Ray({0, 0, 3.6f}, {0, 0, 1}), Mathf::Infinity, "wall", 0.35f, {0, 0, -1}},
        RayCase{"CapsuleCap", Ray({10, 0, 12}, {-1, 0, 0}), Mathf::Infinity, "capsule", 8, {1, 0, 0}},
        RayCase{"MeshTrianglesNotItsBox", Ray({0, 0, 14}, {0, 0, 1}), Mathf::Infinity, "ramp", 7,
                Vector3{0, 1, -1}.Normalized()},
        RayCase{"PointingAway", Ray({0, 0, -1}, {0, 0, -1}), Mathf::Infinity, "", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletFixture, AllHitsNearestFirstAndMovedOrRemovedShapesAtOnce) {
    SceneObject* near = Place("near", {0, 0, 2});
    near->AddComponent<BoxCollider>();
    SceneObject* far = Place("far", {0, 0, 6});
    far->AddComponent<SphereCollider>();
    // Both shapes reach 0.5 from their centres, at z = 2 and z = 6, which gives the distances 1.5
    // and 5.5 from the origin.
    std::vector<RaycastHit> all = Physics::RaycastAll(kAhead);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NEAR(all[0].distance, 1.5f, kTolerance);
    EXPECT_NEAR(all[1].distance, 5.5f, kTolerance);

    // Between frames, with no step: a move, a switch-off and a deactivation show in the next cast.
    near->GetTransform().SetPosition({0, 0, 9});
    // The box now starts at z = 8.5, behind the sphere's front at 5.5, so the order of the two has
    // swapped.
    EXPECT_EQ(FirstHit(kAhead), "far");
    far->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(FirstHit(kAhead), "near");
    near->SetActive(false);
    EXPECT_EQ(FirstHit(kAhead), "");
    near->SetActive(true);
    EXPECT_EQ(FirstHit(kAhead), "near");
    Destroy(near);
    // Destroy takes effect for casts immediately; no frame has run since the call.
    EXPECT_EQ(FirstHit(kAhead), "");
}

TEST_F(BulletFixture, CameraRayThroughAScreenPointPicksTheFrontPart) {
    SceneObject* camera = Place("Main Camera", {0, 0, -10});
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    Place("back", {0, 0, 3})->AddComponent<BoxCollider>();
    // Created after the box behind it, so returning the first object created would give the wrong
    // name.
    Place("front", {0, 0, 0})->AddComponent<BoxCollider>();
    auto* raycaster = scene.CreateObject("EventSystem")->AddComponent<CameraPhysicsRaycaster>();
    SceneObject* hit = nullptr;
    float distance = 0;
    // The screen's centre looks straight down +z from z = -10 and passes through both boxes. The
    // raycaster sits on another object and is not handed the camera.
    ASSERT_TRUE(raycaster->Raycast({Screen::Width() / 2.0f, Screen::Height() / 2.0f}, hit, distance));
    EXPECT_EQ(hit->Name(), "front");
    // The ray through the screen's corner leaves the axis and passes beside both boxes.
    EXPECT_FALSE(raycaster->Raycast({0, 0}, hit, distance));
}

// Records trigger calls as "label:Hook:other".
struct TriggerLog : Behaviour {
    // Not owned: the test's own vector, shared by the loggers so that the order of calls between
    // objects is kept. It must be set before the first contact, as the hooks use it unchecked.
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override {
        log->push_back(Object().Name() + ":Enter:" + other.Object().Name());
    }
    void OnTriggerExit(Collider& other) override {
        log->push_back(Object().Name() + ":Exit:" + other.Object().Name());
    }
};

TEST_F(BulletFixture, TriggersBothWays) {
    std::vector<std::string> log;
    // A falling body enters a trigger zone; a moving trigger enters a static box.
    SceneObject* zone = Place("zone", {0, 0, 0});
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    zone->AddComponent<TriggerLog>()->log = &log;
    SceneObject* ball = Place("ball", {0, 2, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<TriggerLog>()->log = &log;
    SceneObject* probe = Place("probe", {10, 0, 0});
    auto* probeShape = probe->AddComponent<SphereCollider>();
    probeShape->isTrigger = true;
    probe->AddComponent<TriggerLog>()->log = &log;
    SceneObject* post = Place("post", {12, 0, 0});
    post->AddComponent<BoxCollider>();
    post->AddComponent<TriggerLog>()->log = &log;

    // The ball's centre has to fall from y = 2 to about 1, where its radius of 0.5 meets the
    // zone's top at 0.5. That takes roughly 0.45 s or 23 frames, well inside the limit of 100.
    ASSERT_TRUE(engine.RunUntil([&] { return !log.empty(); }, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"zone:Enter:ball", "ball:Enter:zone"}));
    // Near the zone the ball falls about 0.09 a step, so the first overlapping position lies
    // somewhat below 1; the tolerance covers that overshoot.
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.9f, 0.1f); // the sphere's bottom reached the zone's top
    log.clear();
    for (int i = 0; i < 100 && log.empty(); ++i)
        engine.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"zone:Exit:ball", "ball:Exit:zone"})); // it fell through

    log.clear();
    // The probe now reaches x = 11.7 and the post begins at 11.5. Neither has a Rigidbody, yet the
    // pair is reported because one side is a trigger.
    probe->GetTransform().SetPosition({11.2f, 0, 0});
    engine.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"probe:Enter:post", "post:Enter:probe"}));
    log.clear();
    probe->SetActive(false); // the inactive side hears nothing; the other hears at once
    EXPECT_EQ(log, (std::vector<std::string>{"post:Exit:probe"}));
    EXPECT_EQ(world.ContactCount(), 0u);
}

TEST_F(BulletFixture, BodiesKeepTheirPartsAndLandOnAMesh) {
    // A floor of two triangles and a body whose only collider sits on a child.
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
    mesh->indices = {0, 2, 1, 1, 2, 3};
    mesh->RecalculateBounds();
    SceneObject* floor = Place("floor", {0, 0, 0});
    floor->AddComponent<MeshFilter>()->sharedMesh = mesh;
    floor->AddComponent<MeshCollider>();
    SceneObject* crate = Place("crate", {0, 3, 0});
    auto* body = crate->AddComponent<Rigidbody>();
    SceneObject* lid = scene.CreateObject("lid", crate);
    // Puts the bottom of the lid's unit box 1 below the crate's origin, so the crate comes to rest
    // at y = 1 if the child's offset is kept in the body.
    lid->GetTransform().SetLocalPosition({0, -0.5f, 0});
    lid->AddComponent<BoxCollider>();

    // Three seconds of simulation: the drop of 2 units takes about 0.64 s, and the rest lets the
    // body settle.
    for (int i = 0; i < 150; ++i)
        engine.Frame();
    EXPECT_NEAR(crate->GetTransform().Position().y, 1.0f, 0.05f); // lid's bottom on the floor
    EXPECT_NEAR(body->velocity.Magnitude(), 0.0f, 0.05f);
    // The cast names the object that carries the collider, not the crate that carries the body.
    EXPECT_EQ(FirstHit(Ray({0, 10, 0}, {0, -1, 0})), "lid");
}

TEST_F(BulletFixture, SceneGravityAndOwnAxisForces) {
    Physics::SetGravity({0, 0, 0});
    SceneObject* ship = Place("ship", {0, 0, 0});
    ship->GetTransform().SetEulerAngles({0, 90, 0}); // its forward is world +x
    auto* body = ship->AddComponent<Rigidbody>();
    // VelocityChange adds 3 units/s without dividing by mass. The yaw of 90 turns the push along
    // the ship's own z into world x, and one step of 0.02 s then moves it 0.06.
    body->AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
    engine.Frame();
    EXPECT_NEAR(body->velocity.x, 3.0f, 1e-4f);
    EXPECT_NEAR(ship->GetTransform().Position().x, 0.06f, 1e-4f);
    // Gravity was changed through a static call, so the usual value is put back. The checks above
    // are EXPECTs, which let a failed one still reach this line.
    Physics::SetGravity({0, -9.81f, 0});
}

} // namespace
