#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/registry/TypeBuilder.h"

// On the 3D stage's content parent: enlarges the model (its first child, which arrives
// after the download) once, to 2.5 on every axis.
class NormalModel3DContentScaling : public Behaviour {
  public:
    bool isScaledUp = false;

    static void Describe(TypeBuilder<NormalModel3DContentScaling>& b);

    void Update() override;
};
