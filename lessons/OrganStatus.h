#pragma once

#include <memory>
#include <string>

struct AudioClip;

// One organ of the quiz: compared with the names of the organ objects, and spoken when asked.
struct OrganStatus {
    std::string organName;
    std::shared_ptr<AudioClip> clip;
};
