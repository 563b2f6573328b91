#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class ImageTargetBehaviour;
class SceneObject;

// Plane placement on the AR layer: the surface of a detected image target is the plane.
// While the target is seen, the indicator follows the pointer (or the first touch) onto
// the plane; a press that is not on the user interface places `content` there, under the
// target, so it stays on the surface as the camera moves.
class PlaneFinder : public Behaviour {
  public:
    Ref<ImageTargetBehaviour> planeTarget;
    Ref<SceneObject> indicator;
    Ref<SceneObject> content;

    static void Describe(TypeBuilder<PlaneFinder>& b);

    void Update() override;
};
