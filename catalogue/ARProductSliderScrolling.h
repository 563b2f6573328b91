#pragma once

#include "catalogue/PagedScrollView.h"

// The paged product scroller of the main menu.
class ARProductSliderScrolling final : public PagedScrollView {
  public:
    ARProductSliderScrolling() : PagedScrollView(false) {}
};
