#pragma once

#include <vector>

#include "platform/engine/components/Mesh.h"
#include "platform/engine/math/Matrix4x4.h"

// A morphed mesh's vertices: each blend shape's offsets added in proportion to
// its weight (missing weights count as 0), normals renormalised.
void BlendShapes(const Mesh& mesh, const std::vector<float>& weights, std::vector<Vector3>& positions,
                 std::vector<Vector3>& normals);

// The matrix of each joint that takes a bound vertex to the world: the bone's
// world matrix times its bind pose (the inverse of the bone's world matrix at binding).
std::vector<Matrix4x4> SkinMatrices(const std::vector<Matrix4x4>& boneWorld,
                                    const std::vector<Matrix4x4>& bindposes);
