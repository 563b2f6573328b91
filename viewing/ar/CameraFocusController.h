#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/registry/TypeBuilder.h"

// Asks the AR camera for continuous autofocus once it has started, and again whenever the
// app comes back from a pause.
class CameraFocusController : public Behaviour {
  public:
    bool mVuforiaStarted = false;

    static void Describe(TypeBuilder<CameraFocusController>& b);

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    void OnVuforiaStarted();
    void SetAutofocus();

    int startedHandle_ = 0;
};
