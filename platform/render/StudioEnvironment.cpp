/*
 * Computes a studio's lighting on the CPU, in the three forms a split-sum renderer needs: blurred
 * panoramas for reflections, nine harmonic coefficients for diffuse light and a table for the
 * surface's response. Radiance() is the one source of light: Get() samples it along Direction()
 * for both the panoramas and the coefficients, so the two agree. Get() fills everything on its
 * first call and hands out the same constant object afterwards; Irradiance() then evaluates the
 * stored coefficients for a normal.
 */
#include "platform/render/StudioEnvironment.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kLevels = 6;

// A soft light: radiance amplitude * e^(sharpness * (cos angle - 1)).
struct Lobe {
    // Unit length, so that the cosine of the angle is a plain dot product with a unit direction.
    Vector3 axis;
    float sharpness;
    float amplitude;
};

const std::array<Lobe, 4>& Lobes() {
    static const std::array<Lobe, 4> lobes = {{
        {Vector3{0.0f, 1.0f, 0.35f}.Normalized(), 18.0f, 2.2f},  // the box overhead, toward the viewer
        {Vector3{-1.0f, 0.35f, 0.2f}.Normalized(), 30.0f, 1.6f}, // strips at the sides
        {Vector3{1.0f, 0.35f, -0.3f}.Normalized(), 30.0f, 1.4f},
        {Vector3{0.0f, 0.2f, -1.0f}.Normalized(), 12.0f, 0.5f}, // a faint fill from the back
    }};
    return lobes;
}

float RadicalInverse(unsigned bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return static_cast<float>(bits) * 2.3283064365386963e-10f;
}

// Scale and bias of the split-sum integral for one n.v and roughness.
std::pair<float, float> IntegrateBrdf(float nv, float roughness) {
    // The surface normal is the z axis here, so the z of a vector is its cosine with the normal.
    const Vector3 v{std::sqrt(1 - nv * nv), 0, nv};
    const float a = roughness * roughness;
    float scale = 0, bias = 0;
    constexpr unsigned kSamples = 128;
    for (unsigned i = 0; i < kSamples; ++i) {
        // Each sample pairs an even step around the circle with the radical inverse, so the result
        // is the same on every run.
        float x = static_cast<float>(i) / kSamples, y = RadicalInverse(i);
        float phi = 2 * kPi * x;
        // Picks half vectors as often as GGX has them for this roughness: y = 0 gives the normal
        // itself, and a larger y tilts further away, the more so on a rough surface.
        float cosTheta = std::sqrt((1 - y) / (1 + (a * a - 1) * y));
        float sinTheta = std::sqrt(1 - cosTheta * cosTheta);
        Vector3 h{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        Vector3 l = h * (2 * Vector3::Dot(v, h)) - v;
        float nl = std::max(l.z, 0.0f), nh = std::max(h.z, 0.0f), vh = std::max(Vector3::Dot(v, h), 0.0f);
        // Light from below the surface adds nothing, but the sample still counts in the division
        // by kSamples.
        if (nl <= 0)
            continue;
        float k = a / 2;
        float g = (nv / (nv * (1 - k) + k)) * (nl / (nl * (1 - k) + k));
        float gVis = g * vh / (nh * nv + 1e-6f);
        // Schlick's Fresnel term splits into reflectance * (1 - fc) + fc, which is why two sums
        // are enough for any reflectance. With v.h = 0.5, fc is 0.03125.
        float fc = std::pow(1 - vh, 5.0f);
        scale += (1 - fc) * gVis;
        bias += fc * gVis;
    }
    return {scale / kSamples, bias / kSamples};
}

} // namespace

// The middle of the panorama (u = 0.5, v = 0.5) looks along -z, u = 0.75 along +x, and v = 0
// straight up.
Vector3 StudioEnvironment::Direction(float u, float v) {
    float phi = (u - 0.5f) * 2 * kPi, theta = v * kPi;
    return {std::sin(theta) * std::sin(phi), std::cos(theta), -std::sin(theta) * std::cos(phi)};
}

Vector3 StudioEnvironment::Radiance(Vector3 d, float roughness) {
    // The room: a floor darker than the walls, the ceiling lighter; roughness softens the horizon.
    const float soft = 0.15f + 2.0f * roughness * roughness;
    // Blends from floor to ceiling across the horizon: at roughness 0 the room is about 0.20
    // straight down, 0.34 level and 0.58 straight up.
    const float t = std::tanh(d.y / soft);
    float room = 0.34f + 0.14f * t + 0.1f * std::max(d.y, 0.0f);
    Vector3 sum{room, room, room * 0.98f};
    // The GGX lobe of a roughness, seen as a soft light of its own; two soft lights
    // blur into one whose width adds up and whose energy stays the same.
    const float a2 = std::max(roughness * roughness * roughness * roughness, 1e-4f);
    // At roughness 0 the floor of 1e-4 gives 5000, which leaves the overhead light's sharpness of
    // 18 at about 17.9; at roughness 1 it is 0.5, and that light widens to about 0.49.
    const float lobeSharpness = 1.0f / (2.0f * a2);
    for (const Lobe& lobe : Lobes()) {
        float sharpness = lobe.sharpness * lobeSharpness / (lobe.sharpness + lobeSharpness);
        // The energy of a light goes with amplitude / sharpness, so both shrink together: at
        // roughness 1 the overhead light falls from 2.2 to about 0.06.
        float amplitude = lobe.amplitude * sharpness / lobe.sharpness;
        float value = amplitude * std::exp(sharpness * (Vector3::Dot(d, lobe.axis) - 1));
        sum += Vector3{value, value, value};
    }
    return sum;
}

Vector3 StudioEnvironment::Irradiance(Vector3 n) const {
    // The order and the factors must match the basis in Get(), since each coefficient is
    // multiplied by the function it was projected on.
    const float basis[9] = {0.282095f,
                            0.488603f * n.y,
                            0.488603f * n.z,
                            0.488603f * n.x,
                            1.092548f * n.x * n.y,
                            1.092548f * n.y * n.z,
                            0.315392f * (3 * n.z * n.z - 1),
                            1.092548f * n.x * n.z,
                            0.546274f * (n.x * n.x - n.y * n.y)};
    Vector3 sum{0, 0, 0};
    for (int i = 0; i < 9; ++i)
        sum += irradiance[static_cast<size_t>(i)] * basis[i];
    return sum;
}

const StudioEnvironment& StudioEnvironment::Get() {
    // A local static is initialised once even when several threads ask first; the others wait for
    // it.
    static const StudioEnvironment env = [] {
        StudioEnvironment e;
        int w = 128, h = 64;
        // The sizes run from 128 x 64 down to 4 x 2, with roughness 0, 0.2 and so on up to 1.
        for (int level = 0; level < kLevels; ++level, w /= 2, h /= 2) {
            Level l{w, h, std::vector<float>(static_cast<size_t>(w * h * 4))};
            const float roughness = static_cast<float>(level) / (kLevels - 1);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Sampling at texel centres keeps the rows off the poles, where the longitude
                    // has no meaning.
                    Vector3 c = Radiance(Direction((x + 0.5f) / w, (y + 0.5f) / h), roughness);
                    float* p = &l.rgba[static_cast<size_t>((y * w + x) * 4)];
                    p[0] = c.x, p[1] = c.y, p[2] = c.z, p[3] = 1;
                }
            }
            e.specular.push_back(std::move(l));
        }
        // Project the room onto the harmonics, then fold in the cosine lobe (pi, 2pi/3, pi/4)
        // and divide by pi, so that a white diffuse surface shows the value as its colour.
        constexpr int kW = 64, kH = 32;
        std::array<Vector3, 9> sh{};
        for (int y = 0; y < kH; ++y) {
            float theta = (y + 0.5f) / kH * kPi;
            // Rows near the poles cover less of the sphere, hence the sine; over all texels these
            // weights add up to about 4 pi.
            float solid = (2 * kPi / kW) * (kPi / kH) * std::sin(theta);
            for (int x = 0; x < kW; ++x) {
                Vector3 n = Direction((x + 0.5f) / kW, (y + 0.5f) / kH);
                // Roughness 0, because the cosine lobe folded in below already does the diffuse
                // blur.
                Vector3 c = Radiance(n, 0);
                const float basis[9] = {0.282095f,
                                        0.488603f * n.y,
                                        0.488603f * n.z,
                                        0.488603f * n.x,
                                        1.092548f * n.x * n.y,
                                        1.092548f * n.y * n.z,
                                        0.315392f * (3 * n.z * n.z - 1),
                                        1.092548f * n.x * n.z,
                                        0.546274f * (n.x * n.x - n.y * n.y)};
                for (size_t i = 0; i < 9; ++i)
                    sh[i] += c * (basis[i] * solid);
            }
        }
        // One factor for the constant term, three for the linear and five for the quadratic ones.
        // Divided by pi they are 1, 2/3 and 1/4, so a room of constant radiance L gives an
        // irradiance value of L.
        const float band[9] = {kPi,     2 * kPi / 3, 2 * kPi / 3, 2 * kPi / 3, kPi / 4,
                               kPi / 4, kPi / 4,     kPi / 4,     kPi / 4};
        for (size_t i = 0; i < 9; ++i)
            e.irradiance[i] = sh[i] * (band[i] / kPi);
        e.brdfSize = 32;
        e.brdf.resize(static_cast<size_t>(e.brdfSize * e.brdfSize * 4));
        for (int y = 0; y < e.brdfSize; ++y) {
            for (int x = 0; x < e.brdfSize; ++x) {
                auto [scale, bias] =
                    IntegrateBrdf(std::max((x + 0.5f) / e.brdfSize, 1e-3f), (y + 0.5f) / e.brdfSize);
                unsigned char* p = &e.brdf[static_cast<size_t>((y * e.brdfSize + x) * 4)];
                // Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 becomes 128.
                p[0] = static_cast<unsigned char>(std::clamp(scale, 0.0f, 1.0f) * 255 + 0.5f);
                p[1] = static_cast<unsigned char>(std::clamp(bias, 0.0f, 1.0f) * 255 + 0.5f);
                p[2] = 0;
                p[3] = 255;
            }
        }
        return e;
    }();
    return env;
}
