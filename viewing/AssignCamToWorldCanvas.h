#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/registry/TypeBuilder.h"

// On a content object that carries world-space canvases (labels) and line renderers
// (their callout lines): thins the lines when created and gives the canvases the scene's
// main camera at the first frame, so they draw and take touches.
class AssignCamToWorldCanvas : public Behaviour {
  public:
    float lineWidthMultiplier = 0.3f;
    float scaleValue = 0; // the first child's local x scale at creation

    static void Describe(TypeBuilder<AssignCamToWorldCanvas>& b);

    void Awake() override;
    void Start() override;
};
