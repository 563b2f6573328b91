#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// Clips its children to its rectangle, for drawing and for the pointer; the
// renderer reads showMaskGraphic to decide whether the mask's own image shows.
class Mask : public Behaviour {
  public:
    static void Describe(TypeBuilder<Mask>& b);

    bool showMaskGraphic = true;
};
