/*
 * Builds small scenes in a real engine, steps them on a fixed 0.02 s clock and reads back where
 * objects ended up or what was logged. Time moves only with engine.Frame(), so a number of frames
 * is an exact length of time and the expected values can be worked out by hand. The follower and
 * pop-in loops destroy their objects and run one more frame before the next case builds its own.
 * Only the atom test attaches a physics world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/registry/FieldValue.h"
#include "platform/engine/registry/Registry.h"
#include "platform/physics/BulletPhysicsWorld.h"
#include "toolkit/MotionHelpers.h"
#include "toolkit/ObjectScaleUtility.h"
#include "toolkit/ToolkitRegistration.h"

namespace {

constexpr float kStep = 0.02f;

struct MotionFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(kStep)}; // one physics step a frame
    // Bound from engine, so it has to stay declared below it: members are initialised in the order
    // of their declaration.
    Scene& scene = engine.ActiveScene();
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    }
};

// Notes each collision's velocity after the atom has reacted (it runs after the atom).
class AfterCollision : public Behaviour {
  public:
    std::vector<Vector3> velocities;
    void OnCollisionEnter(const Collision&) override {
        velocities.push_back(GetComponent<Rigidbody>()->velocity);
    }
};

TEST_F(MotionFixture, AnAtomDriftsAtItsSpeedAndTakesANewDirectionAtEachCollision) {
    BulletPhysicsWorld world;
    engine.SetPhysics(&world);
    // A closed box 2 units across; walls 0.2 thick.
    const struct {
        Vector3 at, size;
    } walls[] = {{{1.1f, 0, 0}, {0.2f, 2.4f, 2.4f}}, {{-1.1f, 0, 0}, {0.2f, 2.4f, 2.4f}},
                 {{0, 1.1f, 0}, {2.4f, 0.2f, 2.4f}}, {{0, -1.1f, 0}, {2.4f, 0.2f, 2.4f}},
                 {{0, 0, 1.1f}, {2.4f, 2.4f, 0.2f}}, {{0, 0, -1.1f}, {2.4f, 2.4f, 0.2f}}};
    for (const auto& w : walls) {
        SceneObject* wall = scene.CreateObject("wall");
        wall->GetTransform().SetPosition(w.at);
        wall->AddComponent<BoxCollider>()->size = w.size;
    }
    SceneObject* atom = scene.CreateObject("atom");
    atom->AddComponent<SphereCollider>()->radius = 0.1f;
    auto* body = atom->AddComponent<Rigidbody>();
    // Gravity would change the speed between two hits, and the checks for a steady 3 would fail.
    body->useGravity = false;
    auto* movement = atom->AddComponent<AtomRandomMovement>();
    movement->speed = 3;
    // Keep this below the movement component: the recorded velocities are meant to be the ones
    // chosen in reaction to the hit, not the ones before it.
    auto* after = atom->AddComponent<AfterCollision>();

    engine.Frame();
    EXPECT_EQ(movement->rb.Get(), body);
    EXPECT_NEAR(body->velocity.Magnitude(), 3.0f, 1e-4f);
    EXPECT_EQ(movement->direction, body->velocity);

    // 3 units a second for 5 s make a path of 15. The centre of the 0.1 ball has 1.8 of room on
    // each axis, so its longest straight run is about 3.1 and at least two hits must come.
    Frames(250); // 5 s: across the box several times
    ASSERT_GE(after->velocities.size(), 2u);
    Vector3 previous = movement->direction;
    for (const Vector3& v : after->velocities) {
        EXPECT_NEAR(v.Magnitude(), 3.0f, 1e-3f); // a fresh direction at the same speed
        EXPECT_GT(Vector3::Distance(v, previous), 1e-3f);
        previous = v;
    }
    const Vector3 p = atom->GetTransform().Position();
    // A ball touching a wall has its centre at 0.9, so this limit leaves 0.1 for sinking in during
    // a step.
    EXPECT_LT(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 1.0f); // never through a wall
}

TEST_F(MotionFixture, AFollowerEasesItsYawAndHeightBehindTheTargetEachPhysicsStep) {
    struct Case {
        const char* name;
        float ownYaw, targetYaw;
        float expectedYaw; // after one step with rotationDamping 3: 6% of the way
    };
    // The share of the way is 3 * 0.02 = 0.06. From 0 to 90 that is 5.4 degrees. From 350 to 10
    // the short way is +20, so 1.2 and a yaw of 351.2; the long way, -340, would give 329.6
    // instead.
    for (const Case& c : {Case{"turns towards", 0, 90, 5.4f}, Case{"the short way round", 350, 10, 351.2f}}) {
        SceneObject* target = scene.CreateObject("target");
        target->GetTransform().SetPosition({2, 1, 3});
        target->GetTransform().SetEulerAngles({0, c.targetYaw, 0});
        SceneObject* camera = scene.CreateObject("follower");
        camera->GetTransform().SetPosition({0, 0, 0});
        camera->GetTransform().SetEulerAngles({0, c.ownYaw, 0});
        auto* follow = camera->AddComponent<SmoothFallowCSharp>();
        follow->target.Reset(target);

        engine.Frame();
        // Ten units back along the new yaw, not the target's. For 5.4 degrees forward is about
        // (0.094, 0, 0.996), so x is 2 - 0.94 = 1.06 and z is 3 - 9.96 = -6.96. The height has its
        // own easing and is checked apart.
        const Vector3 behind =
            Vector3{2, 1, 3} - Quaternion::Euler(0, c.expectedYaw, 0) * Vector3::Forward() * 10.0f;
        const Vector3 at = camera->GetTransform().Position();
        EXPECT_NEAR(at.x, behind.x, 1e-3f) << c.name;
        EXPECT_NEAR(at.z, behind.z, 1e-3f) << c.name;
        // The wanted height is 1 + 5 = 6, and the first step covers 2 * 0.02 = 4% of the way up
        // from 0, which is 0.24.
        EXPECT_NEAR(at.y, 0 + (1 + 5 - 0) * 2 * kStep, 1e-4f) << c.name; // heightDamping 2
        EXPECT_NEAR(camera->GetTransform().EulerAngles().y, c.expectedYaw, 1e-2f) << c.name; // faces it

        // Each step leaves 94% of the yaw gap and 96% of the height gap. After 500 steps even the
        // slower one is down to about a billionth.
        Frames(500); // 10 s: settled right behind and above
        const Vector3 settled =
            Vector3{2, 6, 3} - Quaternion::Euler(0, c.targetYaw, 0) * Vector3::Forward() * 10.0f;
        EXPECT_LT(Vector3::Distance(camera->GetTransform().Position(), settled), 1e-2f) << c.name;

        follow->target.Reset(nullptr); // no target: it stays put
        const Vector3 still = camera->GetTransform().Position();
        engine.Frame();
        EXPECT_EQ(camera->GetTransform().Position(), still) << c.name;
        Destroy(camera);
        Destroy(target);
        engine.Frame();
    }
}

TEST_F(MotionFixture, InsideAModelTheCameraOutsideItsViewRangeIsLoggedEachFrame) {
    CapturingLogSink log;
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    auto* helper = scene.CreateObject("helper")->AddComponent<InsideGameHelper>();
    engine.Frame();
    EXPECT_EQ(helper->cam.Get(), camera->GetComponent<Camera>());
    struct Case {
        float yaw;
        bool outOfRange;
    };
    // The yaws stand close on either side of both limits: one lies between 129 and 130.5, the
    // other between 229.5 and 231. The exact limits are left untested.
    for (const Case& c : {Case{0, true}, Case{129, true}, Case{130.5f, false}, Case{180, false},
                          Case{229.5f, false}, Case{231, true}, Case{300, true}}) {
        camera->GetTransform().SetEulerAngles({0, c.yaw, 0});
        // Drops the lines of earlier frames, among them the first frame's at yaw 0, so that only
        // the next two frames are counted.
        log.Take();
        Frames(2);
        int lines = 0;
        for (const auto& line : log.Take())
            lines += line.text == "Outof view range";
        EXPECT_EQ(lines, c.outOfRange ? 2 : 0) << c.yaw;
    }
    // Without a camera nothing is logged and nothing breaks.
    Destroy(camera);
    engine.Frame();
    log.Take();
    Frames(2);
    EXPECT_TRUE(log.Take().empty());
}

// The pop-in exists twice under two registered names; a scene file sets either the same way.
TEST_F(MotionFixture, BothPopInCopiesAreRegisteredAndGrowAfterTheirDelay) {
    Registry registry;
    RegisterToolkitTypes(registry);
    for (const char* name : {"ObjectScaleUtility", "KaltrixMultiplayer.ObjectScaleUtility"}) {
        const TypeInfo* type = registry.Find(name);
        ASSERT_NE(type, nullptr) << name;
        SceneObject* o = scene.CreateObject("pop");
        // Declared outside the block because the component wakes when hold ends there, and the
        // checks need it afterwards.
        Component* pop = nullptr;
        {
            Scene::WakeSuspension hold(scene); // fields first, as a scene file sets them
            pop = type->addTo(*o);
            NoReferences none;
            ASSERT_EQ(type->FindField("_animationDelayed")->Set(*pop, FieldValue::Number(1), none), "");
            ASSERT_EQ(type->FindField("_finalScale")->Set(*pop, FieldValue::Numbers({2, 2, 2}), none), "");
        }
        EXPECT_EQ(registry.FindFor(*pop), type) << name; // its own type, not the other copy's
        Frames(45);                                      // 0.9 s
        EXPECT_EQ(o->GetTransform().LocalScale(), Vector3::Zero()) << name;
        // 45 + 60 frames are 2.1 s, while delay and curve together take 2 s: five frames to spare.
        Frames(60); // the default curve takes 1 s once the delay is over
        EXPECT_NEAR(o->GetTransform().LocalScale().x, 2.0f, 1e-4f) << name;
        Destroy(o);
        engine.Frame();
    }
}

} // namespace
