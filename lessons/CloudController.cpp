/*
 * Makes its clouds at the start and then reuses them: a repeating timer finds an inactive copy,
 * places it near the controller and activates it. Being inactive is what marks a cloud as free, so
 * no separate list of free ones is kept. Without a template the pool stays empty and a spawn does
 * nothing.
 */
#include "lessons/CloudController.h"

#include "lessons/LessonRandom.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

namespace {
constexpr double kFirstSpawn = 1; // seconds after start
}

void CloudController::Start() {
    if (const SceneObject* prefab = cloudPrefab.Get()) {
        for (int i = 0; i < pooledAmount; ++i) {
            SceneObject* cloud = Instantiate(*prefab, &Object());
            cloud->SetActive(false);
            pooledObjectList.emplace_back(cloud);
        }
    }
    // With the defaults and a 60-second drift, clouds leave at 1, 6 and 11 seconds, then none
    // until the first is free again.
    InvokeRepeating("Clouds", kFirstSpawn, invokeTime, [this] { Spawn(); });
}

void CloudController::Spawn() {
    for (const Ref<SceneObject>& pooled : pooledObjectList) {
        SceneObject* cloud = pooled.Get();
        if (!cloud || cloud->ActiveInHierarchy())
            continue;
        const Transform& here = GetTransform();
        // A whole unit to the left, none, or a unit to the right of the controller.
        const float shift = static_cast<float>(LessonRandom::Range(-1, 2));
        cloud->GetTransform().SetPosition(here.Position() + Vector3::Right() * shift);
        cloud->GetTransform().SetRotation(here.Rotation());
        // Activated last, because Clouds::OnEnable takes its drift direction from the rotation set
        // above.
        cloud->SetActive(true);
        return;
    }
}

void CloudController::Describe(TypeBuilder<CloudController>& b) {
    b.ARCLASS_FIELD(CloudController, cloudPrefab)
        .ARCLASS_FIELD(CloudController, pooledAmount)
        .ARCLASS_FIELD(CloudController, invokeTime);
}
