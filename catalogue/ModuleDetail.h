#pragma once

#include <string>

// One catalogue entry: a content module with its bundle for this device's platform.
struct ModuleDetail {
    std::string ContentId;
    std::string ItemUrl;  // thumbnail address
    std::string ItemName; // display name; the item button's object name
    std::string AbUrl;    // bundle address ("null" when the module has none)
    std::string AbName;   // template to spawn from the bundle
    int AbVersion = 0;    // bundle version, the cache key with AbUrl
    std::string Description;
    std::string Views;
    std::string Reviews;
    float Ratings = 0; // 0-5
    int ContentRatingStatus = 0;
    std::string CollaboratorAvatar;
    std::string CollaboratorName;
    std::string CollaboratorDescription;
    int PreLaunchStatus = 0; // 0: not yet released
    std::string PreLaunchRemainingDays;
    std::string PreLaunchRemainingDaysDetail;
    int ArChallenge = 0; // 0: AR challenge, 1: AR mode, other: 3D mode
    int Assessment = 0;  // not carried by the catalogue
};
