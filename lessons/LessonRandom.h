#pragma once

#include <functional>

// Where the lessons draw their random choices from; tests put their own source in so
// that a random order can be checked.
class LessonRandom {
  public:
    // A uniform number in [0, 1).
    using Source = std::function<double()>;

    // A whole number from `minInclusive` up to but not including `maxExclusive`;
    // `minInclusive` when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A number from `minInclusive` to `maxInclusive`.
    static float Range(float minInclusive, float maxInclusive);

    // Null puts the default generator back.
    static void Install(Source source);
};
