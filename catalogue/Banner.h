#pragma once

#include <string>

// One banner of the main menu's strip.
struct Banner {
    std::string banner_id;
    std::string banner_imageUrl;

    const std::string& Banner_id() const { return banner_id; }
    const std::string& Banner_imageUrl() const { return banner_imageUrl; }
};
