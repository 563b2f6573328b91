#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// A spinning busy indicator: turns clockwise (seen from the front) at 180 degrees a second.
class Loader : public Behaviour {
  public:
    static void Describe(TypeBuilder<Loader>& b);

    void Update() override;
};
