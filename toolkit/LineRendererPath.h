#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class LineRenderer;

// Draws an ellipse with its line renderer, starting at 20 degrees.
class LineRendererPath : public Behaviour {
  public:
    int segments = 36;
    float xradius = 1;
    float yradius = 1;
    Ref<LineRenderer> line;

    static void Describe(TypeBuilder<LineRendererPath>& b);

    void Awake() override;
    void OnEnable() override;
};
