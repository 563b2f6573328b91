#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"

template <class T> class TypeBuilder;

class MeshFaderUtility;
class ParticleSystem;
class Transform;
class SceneObject;

// A piece of food that tumbles along the digestive tract, waypoint by waypoint, and gives off
// nutrients (its particles) from the second waypoint on.
class FoodTravels : public Behaviour {
  public:
    static void Describe(TypeBuilder<FoodTravels>& b);

    std::vector<Ref<SceneObject>> waypointsPosition; // the path, in order
    float speed = 5;                                 // units per second, and turning factor
    float distanceCheck = 0.1f;                      // a waypoint closer than this is reached
    Vector3 rotationAxis;                            // axis of the tumbling

    // State.
    Ref<MeshFaderUtility> mfu; // the food's fader, when it has one
    Ref<ParticleSystem> ps;    // the first particle system under the food
    int currentWaypoint = 0;
    bool isNeutrient = false; // emission has been switched on

    void Start() override;
    void Update() override;

  private:
    void SetEmission(bool on);
    bool arrived_ = false; // the end of the path was reached and the food faded out
};
