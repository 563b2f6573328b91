#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class PlacementIndicator;
class SceneObject;
class UpdateUserViews;

// The plane-placement scene's controller: finding the plane, the indicator and the placing
// are the AR layer's plane finder's; this keeps the indicator, reports the viewing time on
// the way home and tells whether the pointer is over the user interface.
class ObjectPlacement : public Behaviour {
  public:
    Ref<SceneObject> objectToSpwan; // kept for the scene; not used here
    Ref<PlacementIndicator> placementIndicator;
    Ref<UpdateUserViews> _updateUserViews;

    static void Describe(TypeBuilder<ObjectPlacement>& b);

    PlacementIndicator* GetPlacementIndicator() const { return placementIndicator.Get(); }
    void SetPlacementIndicator(PlacementIndicator* indicator) { placementIndicator.Reset(indicator); }

    void Start() override;

    void Home();
    bool IsPointerOverUIObject() const;
};
