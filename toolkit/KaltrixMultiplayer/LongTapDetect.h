#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/EventHandlers.h"
#include "toolkit/KaltrixMultiplayer/ObjectHideAndShowUtility.h"

class SceneObject;

namespace KaltrixMultiplayer {

// A long press on the object's collider hides every other listed part; the
// next long press shows them again. Armed by the press, disarmed by the
// release or by firing.
class LongTapDetect : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  public:
    Ref<ObjectHideAndShowUtility> hideAndShowUtility;
    Ref<SceneObject> objectToHide; // own object when left empty
    float tapDetectDuration = 3;   // seconds

    float tapStartTime = 0;
    bool checkForTap = false;
    bool status = false; // passed to the next hide-and-show call

    static void Describe(TypeBuilder<LongTapDetect>& b);

    void Start() override;
    void Update() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
};

} // namespace KaltrixMultiplayer
