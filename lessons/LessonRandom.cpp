/*
 * Maps one uniform draw onto a whole-number or a float range, taking it from the installed source
 * or, when none is set, from a generator seeded once from the random device.
 */
#include "lessons/LessonRandom.h"

#include <random>

namespace {
// A function-local static is built on first use, so Install and Range do not depend on the order
// in which other statics are initialised.
LessonRandom::Source& Installed() {
    static LessonRandom::Source source;
    return source;
}

double Uniform() {
    if (Installed())
        return Installed()();
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}
} // namespace

int LessonRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    const int span = maxExclusive - minInclusive;
    // Truncation gives equal shares: for Range(2, 5) the span is 3, so a draw of 0.5 gives step 1
    // and the result 3.
    const int step = static_cast<int>(Uniform() * span);
    // A source that returns 1 must not reach the excluded end.
    return minInclusive + (step < span ? step : span - 1);
}

float LessonRandom::Range(float minInclusive, float maxInclusive) {
    return minInclusive + static_cast<float>(Uniform()) * (maxInclusive - minInclusive);
}

void LessonRandom::Install(Source source) {
    Installed() = std::move(source);
}
