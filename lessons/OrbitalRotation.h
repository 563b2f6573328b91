#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"

template <class T> class TypeBuilder;

class SceneObject;

// Circles `center` about `axis`, easing towards a distance of `radius` that grows a little
// every frame (so how fast the orbit widens depends on the frame rate). It switches the
// scene's pinch-scaling off when it starts.
class OrbitalRotation : public Behaviour {
  public:
    static void Describe(TypeBuilder<OrbitalRotation>& b);

    Ref<SceneObject> _rotator; // kept for scene files; the orbit does not use it
    Ref<SceneObject> center;
    Vector3 axis = Vector3::Up();
    float radius = 2;
    float radiusSpeed = 0.5f;       // units per second
    float rotationSpeed = 80;       // degrees per second
    float radiusIncrement = 0.001f; // per frame

    Vector3 desiredPosition;

    void Start() override;
    void Update() override;

    void IncerementRadius();
};
