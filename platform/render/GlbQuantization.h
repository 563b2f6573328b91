#pragma once

#include <string>
#include <vector>

// Stores a glTF binary's geometry in fewer bits (KHR_mesh_quantization), the step
// before meshopt encoding that makes it pay: positions as 16-bit normalized integers
// in their mesh's bounds, with a child node under each of the mesh's nodes carrying
// the mesh and the scale and offset back; normals and tangents as 8-bit normalized;
// texture coordinates as 16-bit normalized (those outside 0..1 within their range, with a
// texture transform on the primitive's material mapping them back). The positions of
// skinned and morphed meshes, coordinates outside 0..1 whose material is shared or has
// a transform already, and attributes already stored as integers are kept as they are;
// `kept`, when given, gets a line for each.
bool QuantizeGlbGeometry(const std::string& glb, std::string& out, std::string& error,
                         std::vector<std::string>* kept = nullptr);
