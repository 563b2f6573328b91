/*
 * Builds closed triangle solids by appending positions and normals through AddVertex and then
 * index triples that point at them. Each builder starts from an empty mesh and returns it by
 * value. Vertices are repeated wherever neighbouring faces need different normals, and round
 * shapes also repeat their first column at the full turn. The 16-bit indices limit a mesh to 65536
 * vertices, so ring and segment counts have to stay below that.
 */
#include "content/ProceduralMesh.h"

#include <cmath>
#include <numbers>

// Positions are stored as given, while the normal is divided by its length, so callers may pass
// any non-zero direction. A zero normal would divide by zero. Both arrays grow by three floats
// together, which keeps VertexCount right for either.
void ProceduralMesh::AddVertex(float px, float py, float pz, float nx, float ny, float nz) {
    positions.insert(positions.end(), {px, py, pz});
    float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    normals.insert(normals.end(), {nx / length, ny / length, nz / length});
}

ProceduralMesh ProceduralMesh::Ellipsoid(float rx, float ry, float rz, int rings, int segments) {
    ProceduralMesh mesh;
    const float pi = std::numbers::pi_v<float>;
    // Both loops include their upper bound: rings bands need rings + 1 rows, and the column at the
    // full turn lies on the first one. With 2 rings and 4 segments that gives 3 rows of 5, or 15
    // vertices.
    for (int r = 0; r <= rings; ++r) {
        float theta = pi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            float ux = std::sin(theta) * std::cos(phi);
            float uy = std::cos(theta);
            float uz = -std::sin(theta) * std::sin(phi);
            // The normal of a scaled sphere is the unit normal divided by the scale.
            mesh.AddVertex(rx * ux, ry * uy, rz * uz, ux / rx, uy / ry, uz / rz);
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Corners a and c lie on the upper ring, b and d straight below them. With 4 segments
            // the stride is 5, so r = 1, s = 2 gives a = 7, b = 12, c = 8, d = 13. At each pole
            // one of the two triangles collapses to no area.
            auto a = static_cast<std::uint16_t>(r * stride + s);
            auto b = static_cast<std::uint16_t>(a + stride);
            auto c = static_cast<std::uint16_t>(a + 1);
            auto d = static_cast<std::uint16_t>(b + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, c, c, b, d});
        }
    }
    return mesh;
}

ProceduralMesh ProceduralMesh::Cylinder(float radius, float height, int segments) {
    ProceduralMesh mesh;
    const float pi = std::numbers::pi_v<float>;
    const float half = height / 2.0f;
    for (int s = 0; s <= segments; ++s) {
        float phi = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
        float x = std::cos(phi);
        float z = -std::sin(phi);
        mesh.AddVertex(radius * x, half, radius * z, x, 0.0f, z);
        mesh.AddVertex(radius * x, -half, radius * z, x, 0.0f, z);
    }
    for (int s = 0; s < segments; ++s) {
        // The wall's vertices come in top and bottom pairs, so tops are even and bottoms odd: s =
        // 1 joins 2, 3, 4 and 5.
        auto top = static_cast<std::uint16_t>(2 * s);
        auto bottom = static_cast<std::uint16_t>(top + 1);
        auto nextTop = static_cast<std::uint16_t>(top + 2);
        auto nextBottom = static_cast<std::uint16_t>(top + 3);
        mesh.indices.insert(mesh.indices.end(), {top, bottom, nextTop, nextTop, bottom, nextBottom});
    }
    for (float side : {1.0f, -1.0f}) {
        // Taken before the centre is added, so it is that vertex's index and the rim starts at
        // centre + 1. The caps repeat the rim because their normals point along y, not outwards as
        // on the wall.
        auto centre = static_cast<std::uint16_t>(mesh.VertexCount());
        mesh.AddVertex(0.0f, side * half, 0.0f, 0.0f, side, 0.0f);
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            mesh.AddVertex(radius * std::cos(phi), side * half, -radius * std::sin(phi), 0.0f, side, 0.0f);
        }
        for (int s = 0; s < segments; ++s) {
            auto a = static_cast<std::uint16_t>(centre + 1 + s);
            auto b = static_cast<std::uint16_t>(a + 1);
            // Seen from outside, the top turns one way and the bottom the other.
            if (side > 0) {
                mesh.indices.insert(mesh.indices.end(), {centre, a, b});
            } else {
                mesh.indices.insert(mesh.indices.end(), {centre, b, a});
            }
        }
    }
    return mesh;
}

ProceduralMesh ProceduralMesh::Box(float sx, float sy, float sz) {
    ProceduralMesh mesh;
    const float h[3] = {sx / 2.0f, sy / 2.0f, sz / 2.0f};
    // Each face: its normal axis and sign; corners go counter-clockwise seen from outside.
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            // Taking the next two axes in cyclic order keeps axis, u and v right-handed: axis 1
            // gives u = 2 and v = 0.
            int u = (axis + 1) % 3;
            int v = (axis + 2) % 3;
            auto base = static_cast<std::uint16_t>(mesh.VertexCount());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& corner : corners) {
                float p[3];
                float n[3] = {0.0f, 0.0f, 0.0f};
                p[axis] = sign * h[axis];
                // Multiplying u by the sign mirrors the corners on the negative face, so one index
                // order winds both faces outwards.
                p[u] = corner[0] * sign * h[u];
                p[v] = corner[1] * h[v];
                n[axis] = sign;
                mesh.AddVertex(p[0], p[1], p[2], n[0], n[1], n[2]);
            }
            mesh.indices.insert(mesh.indices.end(),
                                {base, static_cast<std::uint16_t>(base + 1),
                                 static_cast<std::uint16_t>(base + 2), base,
                                 static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)});
        }
    }
    return mesh;
}
