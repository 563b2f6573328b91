#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/ui/EventHandlers.h"

template <class T> class TypeBuilder;

class MeshRenderer;
class SceneObject;

// On each organ or gland of the quiz (with a collider): moves the organ out when the quiz is
// armed and answers a tap on it, right or wrong, against the organ being asked.
class DigestiveSystemQA : public Behaviour, public IPointerDownHandler {
  public:
    static void Describe(TypeBuilder<DigestiveSystemQA>& b);

    Vector3 lerpPos;                                 // world offset moved out by; then the target position
    Quaternion lerpRot;                              // extra turn (Euler angles); then the target rotation
    float speed = 1;                                 // multiplier of lerpPos
    std::vector<Ref<MeshRenderer>> lists;            // take the right or wrong material
    std::vector<Ref<SceneObject>> highlightObjLists; // shown when the organ is tapped

    void Start() override;
    void OnPointerDown(PointerEventData& eventData) override;

    // Every collider on the organ and its children on or off.
    void ColliderStatus(bool status);

  private:
    Task MoveOut();
    Task TurnOut();
    Task HideHighlights();
};
