#pragma once

#include <string>
#include <vector>

// The command line of `arclass`.
struct AppOptions {
    bool headless = false;
    bool calibrate = false; // --calibrate: calibrate the AR camera and stop
    std::string dataDir;    // the user data folder (preference store)
    std::string serverUrl;  // the content server's base address; empty: the build's setting
    double fixedDt = 1.0 / 60.0;
    bool realTime = false; // headless: frames paced to the wall clock
    std::string script;    // a file, or "-" for standard input
    std::string sceneDir;
    std::string startScene = "MainMenu";
    std::string viewFile; // `view FILE`: the model, glTF file or bundle, that the viewer opens
    std::string camera;   // the AR camera (a number or a video file); empty: the setting
    std::string caFile;   // extra authorities for https peers; empty: the setting
    // Options of the windowed mode (--size, --fullscreen, --no-vsync, --screenshot,
    // --after-frames), passed on untouched to its own parser.
    std::vector<std::string> windowArgs;
};

extern const char* const kAppUsage;

// Fills `options` from the arguments, with defaults for the data and scene
// folders. False with a message for an unknown option or a bad value.
bool ParseAppOptions(int argc, const char* const* argv, AppOptions& options, std::string& error);
