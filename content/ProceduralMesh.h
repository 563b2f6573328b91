#pragma once

#include <cstdint>
#include <vector>

// Triangle meshes made from simple solids, in glTF's frame (right-handed, y up,
// counter-clockwise front faces), centred on the origin.
struct ProceduralMesh {
    std::vector<float> positions; // x, y, z per vertex
    std::vector<float> normals;   // unit length, x, y, z per vertex
    std::vector<std::uint16_t> indices;

    std::size_t VertexCount() const { return positions.size() / 3; }

    // `rings` bands from pole to pole, `segments` around the y axis; scaled per axis,
    // so an ellipsoid is a sphere with unequal radii.
    static ProceduralMesh Ellipsoid(float rx, float ry, float rz, int rings, int segments);
    static ProceduralMesh Sphere(float radius, int rings, int segments) {
        return Ellipsoid(radius, radius, radius, rings, segments);
    }
    // Along the y axis, with both caps.
    static ProceduralMesh Cylinder(float radius, float height, int segments);
    static ProceduralMesh Box(float sx, float sy, float sz);

  private:
    void AddVertex(float px, float py, float pz, float nx, float ny, float nz);
};
