#pragma once

#include "platform/engine/Behaviour.h"

// Counts main-menu starts and hands the count to the app-rating prompt.
class RatingGameManager : public Behaviour {
  public:
    void Start() override;

    void Init();
};
