#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

// Pieces of tiny hand-made .gltf files: floats packed into a base64 data URI buffer.
inline std::string Base64(const std::string& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<uint8_t>(bytes[i + 2]);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

inline std::string Floats(std::initializer_list<float> values) {
    std::string bytes(values.size() * 4, '\0');
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

inline std::string Buffer(const std::string& bytes) {
    return R"("buffers":[{"byteLength":)" + std::to_string(bytes.size()) +
           R"(,"uri":"data:application/octet-stream;base64,)" + Base64(bytes) + R"("}])";
}

inline std::string Uints(std::initializer_list<uint32_t> values) {
    std::string bytes(values.size() * 4, '\0');
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

// A grey floor 4 by 2 (in the file's axes, facing up) lit by the model's own two
// lights: a green point light over its left end that ends 1.2 units from it, and a
// red spot light over its right end shining down in a cone of 0.35 radians. `standing`
// turns it all 60 degrees about x, so that the floor faces a camera in front of it;
// `dimLights` weak sun lights, listed and placed before the two, shine along the floor.
inline std::string TwoLightsGltf(bool standing = false, int dimLights = 0) {
    std::string dimDefs, dimNodes, dimRoots;
    for (int i = 0; i < dimLights; ++i) {
        dimDefs += R"({"type":"directional","intensity":0.2},)";
        dimNodes += R"(,{"extensions":{"KHR_lights_punctual":{"light":)" + std::to_string(i) + "}}}";
        dimRoots += std::to_string((standing ? 4 : 3) + i) + ",";
    }
    const std::string green = std::to_string(dimLights), red = std::to_string(dimLights + 1);
    const std::string bin =
        Floats({-2, 0, -1, 2, 0, -1, 2, 0, 1, -2, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});
    const std::string json =
        R"({"asset":{"version":"2.0"},"extensionsUsed":["KHR_lights_punctual"],
"extensions":{"KHR_lights_punctual":{"lights":[)" +
        dimDefs + R"(
 {"type":"point","color":[0,1,0],"intensity":3,"range":1.2},
 {"type":"spot","color":[1,0,0],"intensity":15,"spot":{"innerConeAngle":0.2,"outerConeAngle":0.35}}]}},
"scene":0,"scenes":[{"nodes":[)" +
        dimRoots + (standing ? "3" : "0,1,2") + R"(]}],
"nodes":[{"name":"Floor","mesh":0},
 {"name":"Green","translation":[-1.5,0.5,0],"extensions":{"KHR_lights_punctual":{"light":)" +
        green + R"(}}},
 {"name":"Red","translation":[1.5,1,0],"rotation":[-0.7071068,0,0,0.7071068],
  "extensions":{"KHR_lights_punctual":{"light":)" +
        red + R"(}}})" +
        std::string(standing ? R"(,{"name":"Stand","children":[0,1,2],"rotation":[0.5,0,0,0.8660254]})"
                             : "") +
        dimNodes + R"(],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2,"material":0}]}],
"materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.2,0.2,0.2,1],"metallicFactor":0,"roughnessFactor":0.9}}],
"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[-2,0,-1],"max":[2,0,1]},
 {"bufferView":1,"componentType":5126,"count":4,"type":"VEC3"},
 {"bufferView":2,"componentType":5125,"count":6,"type":"SCALAR"}],
"bufferViews":[{"buffer":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":48},
 {"buffer":0,"byteOffset":96,"byteLength":24}],)" +
        Buffer(bin + Uints({0, 2, 1, 0, 3, 2})) + "}";
    return json;
}
