/*
 * Picks the left-to-right direction of the shared one-line layout by passing false to its
 * constructor.
 */
#pragma once

#include "platform/engine/ui/HorizontalOrVerticalLayoutGroup.h"

template <class T> class TypeBuilder;

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    static void Describe(TypeBuilder<HorizontalLayoutGroup>& b);

    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
