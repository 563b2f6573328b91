#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;
class UIAnimationController;

// Watches what the camera looks at, every physics step: closer than
// `_hitDetectionDistance` to the collider named "CollisionDetectionLayer" all
// labels open and hotspots cannot be touched; farther away they close, and
// looking at a part whose parent has its own label controller opens that
// part's labels once.
class LabelRaycastHitUtility : public Behaviour {
  public:
    Ref<UIAnimationController> _uIAnimationController;
    std::vector<Ref<SceneObject>> hotspots;
    float _hitDetectionDistance = 1; // world units

    bool _showLabel = false;
    bool _hideLabel = false;
    bool _showIndividualLabel = false;

    static void Describe(TypeBuilder<LabelRaycastHitUtility>& b);

    void FixedUpdate() override;

  private:
    void SetHotspotColliders(bool enabled);
    static void Press(SceneObject* button);
};
