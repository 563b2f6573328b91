#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// Clips its children to its rectangle without a graphic of its own.
class RectMask2D : public Behaviour {
  public:
    static void Describe(TypeBuilder<RectMask2D>& b);
};
