#pragma once

#include "lessons/LessonRandom.h"

// A random source that always answers `value`, for as long as it lives.
struct FixedRandom {
    explicit FixedRandom(double value) {
        LessonRandom::Install([value] { return value; });
    }
    ~FixedRandom() { LessonRandom::Install(nullptr); }
};
