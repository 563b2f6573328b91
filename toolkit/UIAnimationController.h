#pragma once

#include <vector>

#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/LabelControllerBase.h"
#include "toolkit/MeshFaderUtility.h"
#include "toolkit/UseFadeEvent.h"

// Opens and closes a set of label panels with a scale animation: all at once,
// or this controller's panels alone while labels are off. Can follow the fade
// event hub.
class UIAnimationController : public LabelControllerBase<MeshFaderUtility> {
  public:
    UseFadeEvent myFadeEvent = UseFadeEvent::dontuse;
    std::vector<Ref<SceneObject>> ui_transforms; // the label panels

    static void Describe(TypeBuilder<UIAnimationController>& b);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void LerpUpScheduled();
    void LerpDownScheduled();
    void IndividualLerpUpScheduled();
    void IndividualLerpDownScheduled();

  private:
    std::vector<SceneObject*> Panels() const;
};
