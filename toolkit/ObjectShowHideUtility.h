#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "toolkit/UseFadeEvent.h"

template <class T> class TypeBuilder;

class SceneObject;

// Swaps two groups of objects: the hub's fade-out replaces `hideObjects` by `showObjects`
// after `waitTime`, the fade-in reverses it. Objects carrying an ImageFader fade instead
// of switching.
class ObjectShowHideUtility : public Behaviour {
  public:
    static void Describe(TypeBuilder<ObjectShowHideUtility>& b);

    UseFadeEvent myFadeEvent = UseFadeEvent::dontuse;
    std::vector<Ref<SceneObject>> showObjects;
    std::vector<Ref<SceneObject>> hideObjects;
    float waitTime = 0.5f; // seconds

    void OnEnable() override;
    void OnDisable() override;

    void ObjectShow();
    void ObjectHide();
};
