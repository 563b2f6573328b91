#pragma once

#include <string>

namespace tinygltf {
class Model;
}

// Replaces each buffer view compressed with EXT_meshopt_compression by its
// decoded bytes (a new buffer), so that accessors read it like any other view.
// False with `error` when a view's compressed data is damaged.
bool DecodeMeshoptViews(tinygltf::Model& m, std::string& error);
