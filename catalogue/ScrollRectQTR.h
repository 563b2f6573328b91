#pragma once

#include "platform/engine/ui/ScrollRect.h"

template <class T> class TypeBuilder;

// A scroll view nested in scroll views: a drag along the axis it cannot scroll goes to
// the scroll views around it instead.
class ScrollRectQTR : public ScrollRect {
  public:
    static void Describe(TypeBuilder<ScrollRectQTR>& b);

    bool routeToParent = false;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

  private:
    // Calls `call` on every handler of H on every ancestor, parent first.
    template <class H, class F> void DoForParents(F&& call);
};
