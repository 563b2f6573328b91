#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// Counts main-menu starts and hands the count to the app-rating prompt.
class RatingGameManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<RatingGameManager>& b);

    void Start() override;

    void Init();
};
