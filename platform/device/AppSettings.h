#pragma once

#include <string>

#include "platform/json/JsonNode.h"

// The addresses and the AR platform of this build. The defaults are the CMake cache
// values ARCLASS_SERVER_URL, ARCLASS_CHALLENGE_URL, ARCLASS_FEEDBACK_URL and
// ARCLASS_DEVICE_PLATFORM; a settings file may override each; the application applies
// `--server` on top.
struct AppSettings {
    std::string serverUrl;      // content server base address, ends in "/"
    std::string challengeUrl;   // challenge submission base address, ends in "/"
    std::string feedbackUrl;    // feedback web form
    std::string devicePlatform; // "AndroidVuforia", "IOSVuforia", "ARCore" or "ARKit"
    std::string camera = "0";   // the AR camera: a camera number or a video file
    // PEM authorities trusted for https peers besides the system's (a school's own); empty: none.
    std::string caFile;
    // Request time limits, in seconds: connecting, a transfer that moves nothing, and a whole server
    // call (bundle downloads have no total limit). A slow school line may need longer ones.
    double connectSeconds = 10;
    double stallSeconds = 20;
    double callSeconds = 30;
    // The settings file's object when it lists "banners" ([{"banner_id", "banner_url"}]),
    // for the banner strip when the server names none; else null.
    JsonNode bannerSource;

    static AppSettings Defaults();

    // The defaults overridden by the members "serverUrl", "challengeUrl", "feedbackUrl",
    // "devicePlatform", "camera", "banners", "caFile", "connectSeconds", "stallSeconds" and
    // "callSeconds" of the JSON object in settingsFile, e.g.
    //   {"serverUrl": "https://school.example.org/arclass/"}
    // A missing file gives the defaults silently; an unreadable file, a body that is not
    // a JSON object, or a member of the wrong kind, a time that is not a positive number or an
    // unknown platform is a warning
    // line and keeps the default for what it could not use. A base address without a
    // trailing "/" gets one, since endpoint paths are appended to it as written.
    static AppSettings Load(const std::string& settingsFile);
};
