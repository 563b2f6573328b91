/*
 * Sets a leftward velocity when enabled and hides the object after 60 seconds, about 0.08 * 60 =
 * 4.8 units later if nothing slows it. Each activation starts a new drift.
 */
#include "lessons/Clouds.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/registry/TypeBuilder.h"

namespace {
constexpr float kDriftSpeed = 0.08f; // units per second
constexpr double kLifetime = 60;     // seconds a cloud drifts
} // namespace

void Clouds::OnEnable() {
    if (Rigidbody* body = GetComponent<Rigidbody>())
        body->velocity = -GetTransform().Right() * kDriftSpeed;
    InvokeDelayed("Destroy", kLifetime, [this] {
        if (Rigidbody* body = GetComponent<Rigidbody>())
            body->velocity = Vector3::Zero();
        Object().SetActive(false);
    });
}

void Clouds::OnDisable() {
    // A cloud hidden early would otherwise keep its old timer, which could cut short its next
    // drift.
    CancelAllInvokes();
}

void Clouds::Describe(TypeBuilder<Clouds>&) {}
