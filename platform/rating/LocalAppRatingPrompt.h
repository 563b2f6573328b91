#pragma once

#include "platform/rating/AppRatingPrompt.h"

// A desktop or headless run has no store to rate in: the prompt records the count it
// was given, says once that it is not available, and never asks.
class LocalAppRatingPrompt : public AppRatingPrompt {
  public:
    void Init(int startCount) override;

    int LastStartCount() const { return lastStartCount_; }

  private:
    int lastStartCount_ = 0;
    bool told_ = false;
};
