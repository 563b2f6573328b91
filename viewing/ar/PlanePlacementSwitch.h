#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;

// The AR scene serves both kinds of build: on an ARCore or ARKit build it turns on its
// plane placement (the plane finder, the indicator, the placement controller).
class PlanePlacementSwitch : public Behaviour {
  public:
    Ref<SceneObject> planePlacement;

    static void Describe(TypeBuilder<PlanePlacementSwitch>& b);

    void Awake() override;
};
