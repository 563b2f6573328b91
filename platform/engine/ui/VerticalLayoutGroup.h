#pragma once

#include "platform/engine/ui/HorizontalOrVerticalLayoutGroup.h"

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};
