#pragma once

#include <string>

// Compresses the vertex and index data of a glTF binary with EXT_meshopt_compression
// (lossless): each attribute and triangle-index buffer view is encoded, the
// uncompressed layout stays as a fallback buffer without data, and the extension
// becomes required. Images and animation data are kept as they are.
bool CompressGlbMeshopt(const std::string& glb, std::string& out, std::string& error);

// A glTF binary whose meshopt fallback buffers have no data reads as one whose
// fallback is a short slice of the binary chunk, which the loader never reads
// (the compressed views are decoded first). Other files are returned unchanged.
std::string ShortenMeshoptFallbacks(const std::string& glb);
