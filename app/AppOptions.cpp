/*
 * Turns the argument list into an AppOptions in one left-to-right pass. The environment and the
 * program's own location supply the folders that the arguments leave open. Flags for the window
 * are collected unparsed in windowArgs, the others go straight into their fields. The first bad
 * argument stops the pass with a message, and fields set before it keep their new values, so
 * callers should use the options only after a true result.
 */
#include "app/AppOptions.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

const char* const kAppUsage =
    "usage: arclass [--data-dir DIR] [--server URL] [--ca-file PEM] [--scene-dir DIR] [--start-scene NAME]\n"
    "               [--camera N|FILE] [--size WxH] [--fullscreen] [--no-vsync] [--quality full|basic]\n"
    "               [--screenshot FILE --after-frames N]\n"
    "       arclass --headless --script FILE|- [--data-dir DIR] [--server URL] [--ca-file PEM]\n"
    "               [--fixed-dt S] [--real-time] [--scene-dir DIR] [--start-scene NAME] [--camera N|FILE]\n"
    "       arclass view FILE.glb|FILE.gltf|BUNDLE.zip [--headless --script FILE|-] [--size WxH]\n"
    "       arclass --calibrate [--camera N|FILE] [--data-dir DIR]\n";

namespace {

// An empty variable counts as unset, so the search goes on to the next one. With HOME=/home/u and
// no XDG_DATA_HOME the result is /home/u/.local/share/arclass; with neither, a folder relative to
// the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/arclass";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/arclass";
    return "arclass-data";
}

// Scene files installed next to the program win over the source tree's.
std::string DefaultSceneDir() {
    // The error code keeps both filesystem calls from throwing. Where /proc/self/exe can't be
    // read, the folder fixed at build time is used. A program at /opt/arclass/bin/arclass looks
    // for /opt/arclass/bin/scenes.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && std::filesystem::is_directory(exe.parent_path() / "scenes", ec)) {
        return (exe.parent_path() / "scenes").string();
    }
    return ARCLASS_SCENE_DIR;
}

} // namespace

bool ParseAppOptions(int argc, const char* const* argv, AppOptions& options, std::string& error) {
    options.dataDir = DefaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Only the first argument can be the word "view"; later on it is an unknown option. A
        // --start-scene after it still replaces the viewer scene.
        if (arg == "view" && i == 1) {
            if (i + 1 >= argc) {
                error = "view needs a model file";
                return false;
            }
            options.viewFile = argv[++i];
            options.startScene = "ModelViewer";
            continue;
        }
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg == "--real-time") {
            options.realTime = true;
            continue;
        }
        if (arg == "--calibrate") {
            options.calibrate = true;
            continue;
        }
        if (arg == "--fullscreen" || arg == "--no-vsync") {
            options.windowArgs.emplace_back(arg);
            continue;
        }
        if (arg == "--size" || arg == "--screenshot" || arg == "--after-frames" || arg == "--quality") {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            options.windowArgs.emplace_back(arg);
            options.windowArgs.emplace_back(argv[++i]);
            continue;
        }
        // Options that store their value as plain text share one path through this pointer. Null
        // leaves --fixed-dt, the one option here whose value is a number, or an unknown name.
        std::string* text = arg == "--data-dir"      ? &options.dataDir
                            : arg == "--server"      ? &options.serverUrl
                            : arg == "--script"      ? &options.script
                            : arg == "--scene-dir"   ? &options.sceneDir
                            : arg == "--start-scene" ? &options.startScene
                            : arg == "--camera"      ? &options.camera
                            : arg == "--ca-file"     ? &options.caFile
                                                     : nullptr;
        if (!text && arg != "--fixed-dt") {
            error = "unknown option " + std::string(arg);
            return false;
        }
        if (i + 1 >= argc) {
            error = std::string(arg) + " needs a value";
            return false;
        }
        std::string value = argv[++i];
        if (text) {
            *text = value;
            continue;
        }
        char* end = nullptr;
        double dt = std::strtod(value.c_str(), &end);
        // strtod accepts an empty string without moving, so that is tested apart; *end catches
        // trailing text as in "0.5s". The negated range also rejects NaN, for which each
        // comparison is false. 1 passes, 0 does not.
        if (value.empty() || *end != '\0' || !(dt > 0 && dt <= 1)) {
            error = "--fixed-dt takes seconds between 0 and 1, not " + value;
            return false;
        }
        options.fixedDt = dt;
    }
    if (options.sceneDir.empty())
        options.sceneDir = DefaultSceneDir();
    return true;
}
