#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

class RectTransform;

// Sizes its rectangle to the preferred size of the layout group on the same
// object (a scroll view's content growing with its items).
class ContentSizeFitter : public Behaviour {
  public:
    static void Describe(TypeBuilder<ContentSizeFitter>& b);

    enum class FitMode { Unconstrained, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void OnEnable() override;
    void OnDisable() override;

    // Called by the rectangle's refresh.
    void Fit(RectTransform& rect);
};
