#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/math/Vector4.h"

namespace tinygltf {
class Model;
}

// An accessor's elements as floats, `components` per element: normalised
// integers become -1..1 or 0..1, other integers keep their values, sparse
// substitutions are applied and an accessor without a buffer view reads as zeros.
struct AccessorValues {
    int components = 0;
    size_t count = 0;
    std::vector<float> data;
    // Element i's first four components.
    Vector4 At(size_t i) const;
};

// False when the accessor or a view it names is out of range or too short.
bool ReadAccessor(const tinygltf::Model& m, int index, AccessorValues& out);
// An index accessor's unsigned integers, exactly.
bool ReadIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out);
