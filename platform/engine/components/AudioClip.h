#pragma once

#include <memory>
#include <string>

// A sound that audio sources play. The audio backend loads it and keeps the
// decoded samples behind `samples`; the engine reads only the name and length.
struct AudioClip {
    std::string name;
    // Seconds; 0 when the backend does not know it.
    float length = 0;
    std::shared_ptr<void> samples;
};
