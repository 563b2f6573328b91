/*
 * Moves a piece of food towards the current waypoint each frame, tumbling it and easing it into
 * the waypoint's rotation. Reaching a waypoint selects the next; reaching the last one stops the
 * particles and starts the fade, once.
 */
#include "lessons/FoodTravels.h"

#include "lessons/LessonRandom.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/ParticleSystem.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/MeshFaderUtility.h"

void FoodTravels::Start() {
    mfu = GetComponent<MeshFaderUtility>();
    ps = GetComponentInChildren<ParticleSystem>();
}

void FoodTravels::Update() {
    if (waypointsPosition.empty())
        return;
    // The empty check above keeps this subtraction from wrapping around.
    const size_t last = waypointsPosition.size() - 1;
    if (currentWaypoint < 0 || static_cast<size_t>(currentWaypoint) > last)
        return;
    SceneObject* waypoint = waypointsPosition[static_cast<size_t>(currentWaypoint)].Get();
    if (!waypoint)
        return;
    Transform& food = GetTransform();
    const Transform& target = waypoint->GetTransform();
    const bool reached = Vector3::Distance(food.Position(), target.Position()) < distanceCheck;
    if (reached && static_cast<size_t>(currentWaypoint) != last) {
        // Reaching waypoint 0 only advances the index; reaching waypoint 1 starts the emission,
        // unless it is the last.
        if (!isNeutrient && currentWaypoint > 0) {
            SetEmission(true);
            isNeutrient = true;
        }
        ++currentWaypoint;
    } else if (reached && !arrived_) {
        // The end of the tract: the nutrients are taken up and the food fades away.
        arrived_ = true;
        SetEmission(false);
        if (MeshFaderUtility* fader = mfu.Get())
            fader->FadeOutCall();
    }
    // Fetched again because the index may just have advanced.
    SceneObject* heading = waypointsPosition[static_cast<size_t>(currentWaypoint)].Get();
    if (!heading)
        return;
    const Transform& towards = heading->GetTransform();
    // This small random turn is per frame, not per second.
    food.RotateAround(food.Position(), rotationAxis, LessonRandom::Range(0.2f, 0.4f));
    // One value serves as distance and as turning fraction: speed 5 over 0.02 s moves 0.1 units
    // and closes a tenth of the remaining angle.
    const float step = Time::DeltaTime() * speed;
    food.SetPosition(Vector3::MoveTowards(food.Position(), towards.Position(), step));
    food.SetRotation(Quaternion::Slerp(food.Rotation(), towards.Rotation(), step));
}

void FoodTravels::SetEmission(bool on) {
    if (ParticleSystem* particles = ps.Get())
        particles->emission.enabled = on;
}

void FoodTravels::Describe(TypeBuilder<FoodTravels>& b) {
    b.ARCLASS_FIELD(FoodTravels, waypointsPosition)
        .ARCLASS_FIELD(FoodTravels, speed)
        .ARCLASS_FIELD(FoodTravels, distanceCheck)
        .ARCLASS_FIELD(FoodTravels, rotationAxis);
}
