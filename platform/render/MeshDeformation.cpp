/*
 * Computes mesh deformation on the CPU: morph offsets added to copies of the mesh's arrays, and
 * one skinning matrix per bone.
 */
#include "platform/render/MeshDeformation.h"

void BlendShapes(const Mesh& mesh, const std::vector<float>& weights, std::vector<Vector3>& positions,
                 std::vector<Vector3>& normals) {
    positions = mesh.positions;
    normals = mesh.normals;
    const size_t n = positions.size();
    bool normalsMoved = false;
    for (size_t s = 0; s < mesh.blendShapes.size() && s < weights.size(); ++s) {
        const float w = weights[s];
        const Mesh::BlendShape& shape = mesh.blendShapes[s];
        if (w == 0)
            continue;
        for (size_t i = 0; i < n && i < shape.deltaPositions.size(); ++i)
            positions[i] += shape.deltaPositions[i] * w;
        // Normals move only when both arrays match the vertex count, whereas short position
        // offsets apply as far as they reach.
        if (normals.size() == n && shape.deltaNormals.size() == n) {
            for (size_t i = 0; i < n; ++i)
                normals[i] += shape.deltaNormals[i] * w;
            normalsMoved = true;
        }
    }
    // Normalising waits for the last shape, as doing it in between would alter the proportions of
    // later offsets.
    if (normalsMoved) {
        for (Vector3& v : normals)
            v = v.Normalized();
    }
}

std::vector<Matrix4x4> SkinMatrices(const std::vector<Matrix4x4>& boneWorld,
                                    const std::vector<Matrix4x4>& bindposes) {
    std::vector<Matrix4x4> out(boneWorld.size(), Matrix4x4::Identity());
    // With three bones and two bind poses, the third keeps its plain world matrix.
    for (size_t i = 0; i < boneWorld.size(); ++i)
        out[i] = i < bindposes.size() ? boneWorld[i] * bindposes[i] : boneWorld[i];
    return out;
}
