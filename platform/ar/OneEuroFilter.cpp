/*
 * Works in two low-pass steps: Filter first smooths the signal's speed, and that speed sets the
 * cut-off with which the value itself is smoothed.
 */
#include "platform/ar/OneEuroFilter.h"

#include <cmath>
#include <numbers>

namespace {
// Weight of the new sample: at 1 Hz and dt = 1/30 s, tau is 0.159 and the weight about 0.17.
double Alpha(double cutoff, double dt) {
    const double tau = 1.0 / (2 * std::numbers::pi * cutoff);
    return 1.0 / (1.0 + tau / dt);
}
} // namespace

OneEuroFilter::OneEuroFilter(double minCutoff, double beta, double derivativeCutoff)
    : minCutoff_(minCutoff), beta_(beta), derivativeCutoff_(derivativeCutoff) {}

double OneEuroFilter::Filter(double value, double time) {
    if (!primed_ || time <= lastTime_) {
        // A repeated time stamp would divide by zero; it is treated as a fresh start.
        const bool fresh = !primed_;
        primed_ = true;
        lastTime_ = time;
        if (fresh) {
            last_ = value;
            lastDerivative_ = 0;
        }
        // A filter that already has a value returns it here and drops the sample.
        return last_;
    }
    const double dt = time - lastTime_;
    const double derivative = (value - last_) / dt;
    lastDerivative_ += Alpha(derivativeCutoff_, dt) * (derivative - lastDerivative_);
    const double cutoff = minCutoff_ + beta_ * std::fabs(lastDerivative_);
    last_ += Alpha(cutoff, dt) * (value - last_);
    lastTime_ = time;
    return last_;
}
