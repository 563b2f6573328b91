#pragma once

#include "catalogue/PagedScrollView.h"

// The banner strip's paged scroller: switches full-screen mode off when it starts and
// advances one page every `changeTime` seconds while not dragged.
class ScrollSnapRect final : public PagedScrollView {
  public:
    ScrollSnapRect() : PagedScrollView(true) {}
};
