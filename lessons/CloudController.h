#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class SceneObject;

// Sends a cloud drifting across an outdoor scene now and then, from a fixed pool of copies of
// its template: at most `pooledAmount` drift at once.
class CloudController : public Behaviour {
  public:
    static void Describe(TypeBuilder<CloudController>& b);

    Ref<SceneObject> cloudPrefab; // the cloud template
    int pooledAmount = 3;
    float invokeTime = 5; // seconds between spawns

    // State.
    std::vector<Ref<SceneObject>> pooledObjectList;

    void Start() override;
    // Skipped while every pooled cloud drifts.
    void Spawn();
};
