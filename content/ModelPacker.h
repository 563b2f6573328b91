#pragma once

#include <string>

// `arclass-content pack`: a module bundle from any glTF binary model — the model,
// a prefab named after the module that shows it (scaled to fit a size, its first
// clip playing) and the manifest — with a report of what the model holds.
struct PackOptions {
    std::string model;    // the .glb file
    std::string name;     // the module's template and manifest name
    float fit = 0;        // > 0: the largest side of the model becomes this many metres
    std::string output;   // the .zip to write
    bool meshopt = false; // compress the geometry (EXT_meshopt_compression, lossless)
};

// False with `error` when the model cannot be read or the bundle written; `report`
// holds the lines to print either way.
bool PackModule(const PackOptions& options, std::string& report, std::string& error);
