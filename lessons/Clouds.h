#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// On each cloud (with a rigid body): drifts to its left for a minute, then goes back to the
// pool by deactivating itself.
class Clouds : public Behaviour {
  public:
    static void Describe(TypeBuilder<Clouds>& b);

    void OnEnable() override;
    void OnDisable() override;
};
