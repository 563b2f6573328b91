#pragma once

#include <string>
#include <vector>

// Compresses each triangle primitive of a glTF binary with KHR_draco_mesh_compression
// (lossy: positions to 14 bits, normals to 10, texture coordinates to 12 and colours
// to 8 within their bounds; joints and weights exactly). The primitive's accessors
// keep their types and bounds without data; the extension becomes required.
// Primitives with morph targets, points and lines are kept as they are; `kept`, when
// given, gets a line for each.
bool CompressGlbDraco(const std::string& glb, std::string& out, std::string& error,
                      std::vector<std::string>* kept = nullptr);
