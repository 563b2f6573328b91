#pragma once

#include <array>
#include <vector>

#include "platform/engine/math/Vector3.h"

// The neutral studio that lights models from every side: a grey room brighter
// above than below, with a large soft box overhead and two strips at the sides.
// Everything is made from a formula when first asked for, so nothing is shipped.
struct StudioEnvironment {
    // A square-ish panorama (longitude along x, from the top down along y) of
    // linear RGB radiance, one image per level: level k is blurred for a
    // surface roughness of k / (levels - 1), each half the size of the one before.
    struct Level {
        int width = 0;
        int height = 0;
        std::vector<float> rgba;
    };
    std::vector<Level> specular;
    // Nine spherical-harmonic coefficients of the diffuse light (irradiance / pi).
    std::array<Vector3, 9> irradiance{};
    // The split-sum table for GGX: x is n.v, y roughness; red the scale and green
    // the bias applied to the surface's reflectance at normal incidence.
    int brdfSize = 0;
    std::vector<unsigned char> brdf; // RGBA8

    // Made once per process.
    static const StudioEnvironment& Get();

    // The room's radiance in direction d (unit length, y up), blurred for `roughness`.
    static Vector3 Radiance(Vector3 d, float roughness);
    // Diffuse light arriving at a surface facing n, divided by pi, from the coefficients.
    Vector3 Irradiance(Vector3 n) const;
    // Direction of panorama coordinates u, v in 0..1, and back.
    static Vector3 Direction(float u, float v);
};
