#pragma once

#include "platform/engine/ui/HorizontalOrVerticalLayoutGroup.h"

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
