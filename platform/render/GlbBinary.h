#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The pieces of a glTF binary that the model rewriters (quantization, compression)
// share. Views and accessors are read from the JSON and the binary chunk as they are.

// The JSON and binary chunks; false for data that is not a glTF binary.
bool SplitGlb(const std::string& glb, std::string& json, std::string& bin);
// A glTF binary of the two chunks, each padded to four bytes.
std::string JoinGlb(std::string json, std::string bin);

int ComponentSize(int componentType);
int ComponentCount(const std::string& type); // 0 for an unknown type

// The JSON and binary chunk of a model a rewriter can work on: a glTF binary of glTF's shape
// (HasGltfShape) with its one buffer in the binary chunk. False with the reason in error otherwise.
bool OpenForRewrite(const std::string& glb, nlohmann::json& gltf, std::string& bin, std::string& error);

// Runs a rewriter over a model. Members of the wrong type (a file our loader reads but not as glTF
// describes it) throw from the JSON library; here they become an error, so a rewrite never throws.
bool RewriteOrError(const std::function<bool()>& rewrite, std::string& error);

// Adds `name` to the "extensionsUsed" or "extensionsRequired" list once.
void AddExtension(nlohmann::json& gltf, const char* list, const char* name);

// An accessor's values as floats, `components` per element (normalized integers mapped
// to their range). False for one that is sparse, has no view, reaches past its data or
// holds a value that is not a number, infinite or beyond 1e15.
bool ReadAccessor(const nlohmann::json& gltf, const std::string& bin, int accessor,
                  std::vector<float>& values, int& components);

// True when the members the rewriters walk have glTF's shapes (meshes of primitives with
// attribute objects, nodes, accessors, views and materials as objects, indices as integers),
// so that looking a member up cannot miss. A file that fails is refused, not rewritten.
bool HasGltfShape(const nlohmann::json& gltf);

// Appends `length` bytes as a new view of buffer 0, on a four-byte boundary; its index.
int AppendView(nlohmann::json& gltf, std::string& bin, const void* data, size_t length, int target,
               size_t stride);

// Removes the accessors and buffer views nothing refers to, and their bytes, renumbering
// the rest: a rewritten attribute leaves its old data behind otherwise.
void DropUnusedData(nlohmann::json& gltf, std::string& bin);

// Bytes of vertex and index data in a glTF binary: the views meshes read, at their
// compressed size where they are compressed. 0 for data that is not a glTF binary.
size_t GlbGeometryBytes(const std::string& glb);

// The stored size of each image of a glTF binary, in the order of its images (0 for an
// image in another file).
std::vector<size_t> GlbImageBytes(const std::string& glb);
