#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;

// Shows the marker help overlay the first time an AR scene opens in a run of the app.
class MarkerHelpScreenManager : public Behaviour {
  public:
    Ref<SceneObject> _helpMarker;
    // Once per process, never stored: a restart shows the help again.
    inline static bool _isMarkerDisplay = false;

    static void Describe(TypeBuilder<MarkerHelpScreenManager>& b);

    void Start() override;
};
