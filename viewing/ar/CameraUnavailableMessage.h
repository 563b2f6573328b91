#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;
class Text;

// Tells the user, in the AR scene, that no camera picture can be had and why; the panel
// carries the way back.
class CameraUnavailableMessage : public Behaviour {
  public:
    Ref<SceneObject> messagePanel;
    Ref<Text> messageText;

    static void Describe(TypeBuilder<CameraUnavailableMessage>& b);

    void Update() override;
};
