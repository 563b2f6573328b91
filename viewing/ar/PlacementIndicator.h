#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/registry/TypeBuilder.h"

// Marks the plane-placement indicator so that it can be found by type.
class PlacementIndicator : public Behaviour {
  public:
    static void Describe(TypeBuilder<PlacementIndicator>&) {}
};
