#pragma once

#include <string>

// The glTF parser decodes Draco primitives while it reads the file and takes their
// view, buffer and accessor indices and the decoded attributes on trust: a damaged or
// hostile file makes it read and write out of bounds. This checks a glTF binary's
// Draco primitives first (indices in range, data in the binary chunk, a mesh that
// decodes with every attribute the primitive names, of at most four components).
// False with `error` naming the primitive.
bool CheckDracoPrimitives(const std::string& glb, std::string& error);
