#pragma once

#include <functional>
#include <optional>
#include <string>

// The glTF parser decodes Draco primitives while it reads the file and takes their
// view, buffer and accessor indices and the decoded attributes on trust: a damaged or
// hostile file makes it read and write out of bounds. These check a model's Draco
// primitives first (indices in range, data inside its buffer, a mesh that decodes with
// every attribute the primitive names, of at most four components). False with `error`
// naming the primitive.

// A glTF binary, whose Draco data must lie in its binary chunk.
bool CheckDracoPrimitives(const std::string& glb, std::string& error);

// The bytes of the buffer at a glTF text file's `uri` (a file beside it or a data: address) as
// the parser will read them, or nothing when it cannot.
using GltfBufferReader = std::function<std::optional<std::string>(const std::string& uri)>;

// A glTF text file, whose Draco data lies in the buffers it names; each is read once, and it
// must hold exactly its declared length, as the parser requires.
bool CheckDracoPrimitivesText(const std::string& json, const GltfBufferReader& readBuffer,
                              std::string& error);
