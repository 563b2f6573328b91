// Physics on Bullet: one step of 500 moving bodies among 2,000 static
// colliders, and 1,000 ray casts into the same world in one frame.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/physics/BulletPhysicsWorld.h"

namespace {

// 2,000 static boxes on a 40 x 50 floor grid and 500 balls dropped above it.
struct World {
    // The clock's step equals the 0.02 s passed to Step, so engine time and physics time use the
    // same unit.
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    BulletPhysicsWorld physics;

    World() {
        engine.SetPhysics(&physics);
        Scene& scene = engine.ActiveScene();
        for (int i = 0; i < 2000; ++i) {
            SceneObject* box = scene.CreateObject("static");
            // Forty boxes to a row, 1.5 apart: box 95 is in column 15 of row 2, at x = 22.5, z =
            // 3.
            box->GetTransform().SetPosition(
                {static_cast<float>(i % 40) * 1.5f, 0, static_cast<float>(i / 40) * 1.5f});
            box->AddComponent<BoxCollider>();
        }
        for (int i = 0; i < 500; ++i) {
            SceneObject* ball = scene.CreateObject("ball");
            // Each 25 balls start one unit higher, from y = 2 up to y = 21. Ball 60 starts at x =
            // 10 * 2.3 = 23, y = 4, z = 27 * 2.2 = 59.4.
            ball->GetTransform().SetPosition({static_cast<float>(i % 25) * 2.3f,
                                              2.0f + static_cast<float>(i / 25),
                                              static_cast<float>(i % 33) * 2.2f});
            ball->AddComponent<SphereCollider>()->radius = 0.4f;
            ball->AddComponent<Rigidbody>();
        }
        physics.Step(scene, 0.02f); // builds the Bullet objects
    }
};

void PhysicsStep500Bodies2000Statics(benchmark::State& state) {
    World world;
    Scene& scene = world.engine.ActiveScene();
    // The world is not reset between iterations, so later steps measure balls that have already
    // fallen further or landed.
    for (auto _ : state)
        world.physics.Step(scene, 0.02f);
    state.counters["contacts"] = static_cast<double>(world.physics.ContactCount());
}
BENCHMARK(PhysicsStep500Bodies2000Statics)->Unit(benchmark::kMillisecond);

void RaycastsInOneFrame(benchmark::State& state) {
    World world;
    const int casts = static_cast<int>(state.range(0));
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < casts; ++i) {
            // The same grid as the static boxes, so ray 95 points down at the centre of box 95.
            // Rays start at y = 30, above the highest ball, and from ray 2,000 on the rows repeat.
            const float x = static_cast<float>(i % 40) * 1.5f;
            const float z = static_cast<float>((i / 40) % 50) * 1.5f;
            RaycastHit hit;
            hits += Physics::Raycast(Ray({x, 30, z}, {0, -1, 0}), hit, 100) ? 1 : 0;
        }
    }
    // Using the sum keeps the compiler from dropping the casts as unused work.
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(RaycastsInOneFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
