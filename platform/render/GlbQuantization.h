#pragma once

#include <string>

// Stores a glTF binary's geometry in fewer bits (KHR_mesh_quantization), the step
// before meshopt encoding that makes it pay: positions as 16-bit normalized integers
// in their mesh's bounds, with a child node under each of the mesh's nodes carrying
// the mesh and the scale and offset back; normals and tangents as 8-bit normalized;
// texture coordinates within 0..1 as 16-bit normalized. The positions of skinned and
// morphed meshes, and attributes already stored as integers, are kept as they are.
bool QuantizeGlbGeometry(const std::string& glb, std::string& out, std::string& error);
