#pragma once

#include <string>

// `arclass-content pack`: a module bundle from any glTF binary model — the model,
// a prefab named after the module that shows it (scaled to fit a size, its first
// clip playing), the manifest and optionally the picture the AR scene finds — with
// a report of what the model holds.
enum class PackCompression {
    None,
    Meshopt, // quantized geometry (KHR_mesh_quantization), then EXT_meshopt_compression
    Draco,   // KHR_draco_mesh_compression
};

struct PackOptions {
    std::string model;  // the .glb file
    std::string name;   // the module's template and manifest name
    float fit = 0;      // > 0: the largest side of the model becomes this many metres
    std::string output; // the .zip to write
    PackCompression compression = PackCompression::None;
    std::string target;     // a PNG or JPEG the AR scene anchors the model to; empty: none
    double targetWidth = 0; // the printed target's width, metres (needed with a target)
};

// False with `error` when the model or the target cannot be read or the bundle written;
// `report` holds the lines to print either way.
bool PackModule(const PackOptions& options, std::string& report, std::string& error);
