#pragma once

// Smooths a noisy signal with little lag: a low-pass filter whose cut-off rises with the
// signal's speed, so a still target gives a still value and a moving one is followed.
class OneEuroFilter {
  public:
    // minCutoff in hertz: smoothing at rest; beta: how fast the cut-off grows with speed.
    explicit OneEuroFilter(double minCutoff = 1.0, double beta = 0.05, double derivativeCutoff = 1.0);

    // The filtered value of `value` sampled at `time` (seconds, increasing).
    double Filter(double value, double time);
    // Forgets the history: the next sample passes unchanged.
    void Reset() { primed_ = false; }

  private:
    double minCutoff_;
    double beta_;
    double derivativeCutoff_;
    bool primed_ = false;
    double last_ = 0;
    double lastDerivative_ = 0;
    double lastTime_ = 0;
};
