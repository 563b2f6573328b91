/*
 * A layout group that differs from its base only in the true it passes to the constructor.
 */
#pragma once

#include "platform/engine/ui/HorizontalOrVerticalLayoutGroup.h"

template <class T> class TypeBuilder;

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    static void Describe(TypeBuilder<VerticalLayoutGroup>& b);

    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};
