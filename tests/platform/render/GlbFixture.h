/*
 * Produces a complete binary glTF file as a byte vector, so that tests need no model on disk. The
 * vertex, index and animation data are packed into one buffer, a fixed JSON text describes them by
 * byte offset, and both are wrapped into chunks behind a common header.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds a small glTF binary in memory: a root node "Model" with a child "Box"
// (one triangle-pair quad, material "Red" with an emission, translation 1, 2, 3)
// and an animation "Slide" moving the box along +z in the file's axes over one second.
inline std::vector<uint8_t> MakeTestGlb() {
    std::vector<uint8_t> bin;
    auto put = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bin.insert(bin.end(), b, b + n);
    };
    const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    const float times[] = {0, 1};
    // Both keys are full translations: the first equals the node's own (1, 2, 3), the second lies
    // 2 further along z.
    const float slide[] = {1, 2, 3, 1, 2, 5};
    // The order and sizes of these calls must agree with the bufferViews below and with the
    // buffer's length of 140.
    put(positions, sizeof positions); // 0..48
    put(normals, sizeof normals);     // 48..96
    put(indices, sizeof indices);     // 96..108
    put(times, sizeof times);         // 108..116
    put(slide, sizeof slide);         // 116..140
    std::string json = R"({
"asset":{"version":"2.0"},
"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"name":"Model","children":[1]},{"name":"Box","mesh":0,"translation":[1,2,3]}],
"meshes":[{"name":"Quad","primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2,"material":0}]}],
"materials":[{"name":"Red","pbrMetallicRoughness":{"baseColorFactor":[1,0,0,0.5]},"emissiveFactor":[0,0.5,0],"alphaMode":"BLEND"}],
"accessors":[
 {"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[-1,-1,0],"max":[1,1,0]},
 {"bufferView":1,"componentType":5126,"count":4,"type":"VEC3"},
 {"bufferView":2,"componentType":5123,"count":6,"type":"SCALAR"},
 {"bufferView":3,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[1]},
 {"bufferView":4,"componentType":5126,"count":2,"type":"VEC3"}],
"bufferViews":[
 {"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":48},
 {"buffer":0,"byteOffset":96,"byteLength":12},{"buffer":0,"byteOffset":108,"byteLength":8},
 {"buffer":0,"byteOffset":116,"byteLength":24}],
"animations":[{"name":"Slide","channels":[{"sampler":0,"target":{"node":1,"path":"translation"}}],
 "samplers":[{"input":3,"output":4,"interpolation":"LINEAR"}]}],
"buffers":[{"byteLength":140}]
})";
    // Chunks must end on a 4-byte boundary; JSON is padded with spaces and binary data with zeros.
    // At 140 bytes the binary part already fits.
    while (json.size() % 4)
        json += ' ';
    while (bin.size() % 4)
        bin.push_back(0);
    std::vector<uint8_t> glb;
    // Copies the host's byte order, so it needs a little-endian machine, as the format is
    // little-endian.
    auto u32 = [&](uint32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        glb.insert(glb.end(), b, b + 4);
    };
    u32(0x46546C67);
    u32(2);
    // Whole file length: 12 bytes of header, 8 in front of each chunk and the padded chunks, so
    // padding has to come first.
    u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    u32(static_cast<uint32_t>(json.size()));
    u32(0x4E4F534A);
    glb.insert(glb.end(), json.begin(), json.end());
    u32(static_cast<uint32_t>(bin.size()));
    u32(0x004E4942);
    glb.insert(glb.end(), bin.begin(), bin.end());
    return glb;
}
