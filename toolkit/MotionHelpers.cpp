/*
 * Four independent behaviours for motion and viewing: a follower, a timed cloner, a body that
 * changes course on impact, and a camera heading check. The cloner and the moving body draw from
 * one random generator; otherwise they share no state. Each looks up its target, body or camera
 * through a reference and skips the work when it is unset.
 */
#include "toolkit/MotionHelpers.h"

#include <cmath>
#include <random>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/physics/Rigidbody.h"

namespace {
std::mt19937& Random() {
    // Seeded once, on first use, and then shared by all callers, so successive draws continue one
    // sequence.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

int WholeSeconds(int from, int to) {
    // Both ends are included, so (3, 5) gives 3, 4 or 5.
    return std::uniform_int_distribution<int>(from, to)(Random());
}

constexpr double kCloneLife = 10;
} // namespace

void SmoothFallowCSharp::FixedUpdate() {
    SceneObject* followed = target.Get();
    if (!followed)
        return;
    Transform& t = GetTransform();
    const Transform& to = followed->GetTransform();
    const float step = Time::FixedDeltaTime();
    // LerpAngle takes the short way round: from 350 to 10 degrees it turns 20 forward, not 340
    // back.
    const float yaw = Mathf::LerpAngle(t.EulerAngles().y, to.EulerAngles().y, rotationDamping * step);
    const float y = Mathf::Lerp(t.Position().y, to.Position().y + height, heightDamping * step);
    // Only yaw and height are eased. The horizontal offset is rebuilt from the target's current
    // position, so the distance stays exact on every step; the eased height then replaces y.
    Vector3 position = to.Position() - Quaternion::Euler(0, yaw, 0) * Vector3::Forward() * distance;
    position.y = y;
    t.SetPosition(position);
    t.LookAt(to.Position());
}

void SmoothFallowCSharp::Describe(TypeBuilder<SmoothFallowCSharp>& b) {
    b.ARCLASS_FIELD(SmoothFallowCSharp, target)
        .ARCLASS_FIELD(SmoothFallowCSharp, distance)
        .ARCLASS_FIELD(SmoothFallowCSharp, height)
        .ARCLASS_FIELD(SmoothFallowCSharp, heightDamping)
        .ARCLASS_FIELD(SmoothFallowCSharp, rotationDamping);
}

void ObjectInstantiate::Start() {
    InvokeRepeating("Instantiate", WholeSeconds(3, 5), WholeSeconds(10, 11), [this] { Instantiate(); });
}

void ObjectInstantiate::Instantiate() {
    SceneObject* original = cloud.Get();
    if (!original)
        return;
    // The leading :: is needed because this method hides the engine's free function of the same
    // name.
    SceneObject* clone = ::Instantiate(*original, Object().Parent());
    if (!clone)
        return;
    clone->GetTransform().SetPosition(GetTransform().Position());
    clone->GetTransform().SetRotation(GetTransform().Rotation());
    clud.Reset(clone);
    // Repeats are 10 or 11 s apart, so a clone's 10 s run out no later than the next one is due.
    Object().GetScene().Destroy(clone, kCloneLife);
}

void ObjectInstantiate::Describe(TypeBuilder<ObjectInstantiate>& b) {
    b.ARCLASS_FIELD(ObjectInstantiate, cloud).ARCLASS_OPERATION(ObjectInstantiate, Instantiate);
}

Vector3 AtomRandomMovement::RandomDirection() {
    // Three independent normal draws favour no direction once normalized, unlike draws from a
    // cube, which crowd towards its corners. A zero vector cannot be normalized, so it becomes up.
    std::normal_distribution<float> normal;
    Vector3 v{normal(Random()), normal(Random()), normal(Random())};
    return v.SqrMagnitude() > 0 ? v.Normalized() : Vector3::Up();
}

void AtomRandomMovement::Start() {
    rb.Reset(GetComponent<Rigidbody>());
    if (Rigidbody* body = rb.Get()) {
        body->velocity = RandomDirection() * speed;
        // Holds the starting velocity, speed included; collisions do not update it.
        direction = body->velocity;
    }
}

void AtomRandomMovement::OnCollisionEnter(const Collision&) {
    if (Rigidbody* body = rb.Get())
        body->velocity = RandomDirection() * speed;
}

void AtomRandomMovement::Describe(TypeBuilder<AtomRandomMovement>& b) {
    b.ARCLASS_FIELD(AtomRandomMovement, speed);
}

void InsideGameHelper::Start() {
    cam.Reset(Camera::Main());
}

void InsideGameHelper::Update() {
    if (!cam)
        cam.Reset(Camera::Main());
    Camera* camera = cam.Get();
    if (!camera)
        return;
    const float yaw = camera->GetTransform().EulerAngles().y;
    // Headings from 130 to 230 degrees, centred on 180, count as in view. Outside them the message
    // is logged on every frame.
    if (yaw < 130 || yaw > 230)
        Log::Info("Outof view range");
}

void InsideGameHelper::Describe(TypeBuilder<InsideGameHelper>&) {}
