#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/engine/ui/Texture.h"

using TextureId = uint32_t; // 0: none
using MeshId = uint32_t;    // 0: none

// One corner of a flat, shaded shape: UI quads, text, lines, particles. local,
// halfSize and radius describe the rounded rectangle the point belongs to (in
// the same units as position) so the fragment stage can round and soften edges.
struct FlatVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
    Vector2 local;
    Vector2 halfSize{1e6f, 1e6f};
    float radius = 0;
    float softness = 0;     // edge blur width; 0 is a crisp anti-aliased edge
    float coverageOnly = 0; // 1: the texture is an 8-bit coverage (glyph) image
};

// Where a texture is read: a texture coordinate set, turned by `rotation`
// (radians), scaled and then offset.
struct TextureTransform {
    int uvSet = 0;
    Vector2 offset{0, 0};
    float rotation = 0;
    Vector2 scale{1, 1};
};

// How a mesh is shaded: the material properties the behaviours set, resolved.
// Colours are sRGB, as materials keep them; the emission is multiplied by
// `emissionStrength` after it is made linear. Textures 0 are left out.
struct SurfaceState {
    Color baseColor = Color::White();
    TextureId baseTexture = 0;
    Color emission = Color::Black();
    bool blend = false;    // transparent: alpha blended, drawn after opaque meshes
    float alphaCutoff = 0; // alpha mask: fragments below are discarded
    bool depthWrite = true;
    bool lit = true;
    float emissionStrength = 1;
    TextureId emissionTexture = 0;
    float metallic = 0;
    float roughness = 0.6f;
    TextureId metalRoughTexture = 0; // roughness in green, metal in blue
    TextureId normalTexture = 0;
    float normalScale = 1;
    TextureId occlusionTexture = 0;
    float occlusionStrength = 1;
    bool cullBack = false; // back faces hidden (one-sided surfaces)
    // For the base, emission, metal-rough, normal and occlusion textures in that order.
    std::array<TextureTransform, 5> transforms{};
};

// A light as the shaders take it, in world space.
struct PunctualLight {
    enum class Kind { Directional, Point, Spot };
    Kind kind = Kind::Directional;
    Vector3 position{0, 0, 0};    // point and spot lights
    Vector3 direction{0, 0, 1};   // the way a directional or spot light shines
    Color color = Color::White(); // linear, times the intensity: 1 lights a facing white surface fully
    float range = 0;              // point and spot lights: where they end; 0: unlimited
    float innerCone = 0;          // spot lights: half-angles in radians, full strength inside the inner one
    float outerCone = 0.7853982f;
};

// How much of the lighting model runs: Full is metal-rough shading with the
// studio's image lighting, ground shadows and 4x multisampling (single-sampled on
// a software renderer); Basic is diffuse light only, single-sampled, for weak devices.
enum class RenderQuality { Full, Basic };

// The GL sampler parameters for a texture's sampling and colour space.
struct GlSamplerState {
    int wrapS = 0, wrapT = 0, minFilter = 0, magFilter = 0;
    bool mipmaps = false;
    int internalFormat = 0;
};
GlSamplerState GlSamplerFor(const TextureSampler& sampler, bool srgb);

// Mesh data to upload; every array but positions and indices may be empty.
struct MeshArrays {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    std::vector<Vector2> uvs2;
    std::vector<Color> colors; // linear
    std::vector<Vector4> tangents;
    std::vector<Vector4> joints; // four joint slots
    std::vector<Vector4> weights;
};

// Draws into an off-screen colour and depth target the size of the window,
// then copies it to the window. Screenshots read that target, so they do not
// depend on the window being visible. Uses only what OpenGL ES 3.0 also has.
// Needs a current OpenGL 3.3 core context while it lives.
class GlRenderer {
  public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when the shaders or the target could not be made (logged).
    bool Ok() const { return ok_; }

    void BeginFrame(int width, int height, Color clear);
    // Fills the target with a vertical gradient (the 3D stage background).
    void DrawBackground(Color top, Color bottom);
    // Copies the frame to the window's back buffer.
    void PresentToWindow(int windowWidth, int windowHeight);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // RGBA8, rows from the top. By default textures sample linearly and clamp;
    // an sRGB texture is turned linear when a mesh samples it.
    TextureId CreateTexture(int width, int height, const uint8_t* rgba);
    TextureId CreateTexture(int width, int height, const uint8_t* rgba, const TextureSampler& sampler,
                            bool srgb);
    void DeleteTexture(TextureId texture);
    TextureId WhiteTexture() const { return white_; }
    // A checkerboard shown where a texture is missing.
    TextureId MissingTexture() const { return missing_; }
    // The glyph atlas: an 8-bit image, replaced when its version changes.
    void SetGlyphAtlas(int size, const uint8_t* coverage, uint64_t version);
    TextureId GlyphAtlasTexture() const { return atlas_; }

    MeshId UploadMesh(const MeshArrays& mesh);
    // New vertex positions and normals for a mesh of the same size (morphed meshes).
    void UpdateMeshVertices(MeshId mesh, const std::vector<Vector3>& positions,
                            const std::vector<Vector3>& normals);
    void DeleteMesh(MeshId mesh);

    // 3D state for the following DrawMesh and DrawFlat(depthTest=true) calls.
    void SetCamera(const Matrix4x4& view, const Matrix4x4& projection);
    // The ambient colour (sRGB) and every light of the scene. Each mesh is shaded by at most
    // kMaxLights of them: all when there are no more, else those strongest where the mesh is.
    static constexpr size_t kMaxLights = 8;
    void SetLighting(Color ambient, std::vector<PunctualLight> lights);
    void DrawMesh(MeshId mesh, const Matrix4x4& model, const SurfaceState& surface);
    // A skinned mesh: each vertex moved by its joints' matrices (world from bind pose);
    // at most kMaxJoints, beyond which the mesh is drawn rigidly with `model`.
    static constexpr size_t kMaxJoints = 64;
    void DrawSkinnedMesh(MeshId mesh, const Matrix4x4& model, const std::vector<Matrix4x4>& joints,
                         const SurfaceState& surface);

    void SetQuality(RenderQuality quality);
    RenderQuality Quality() const { return quality_; }

    // Flat triangles (three vertices each) in the space that `transform` maps to
    // clip space, clipped to `clip` (same space) when given.
    void DrawFlat(const std::vector<FlatVertex>& triangles, TextureId texture, const Matrix4x4& transform,
                  std::optional<Rect> clip, bool depthTest);
    const Matrix4x4& ViewProjection() const { return viewProjection_; }
    const Matrix4x4& View() const { return view_; }

    // Waits until the GPU has drawn everything asked so far (frame-time measurements).
    void Finish() const;
    // The current frame, RGBA8, rows from the top.
    std::vector<uint8_t> ReadPixels() const;

    // Counters of the current frame.
    int DrawCalls() const { return drawCalls_; }
    int Triangles() const { return triangles_; }

  private:
    struct Gl;
    void EnsureTarget(int width, int height);
    void Resolve() const;
    void MakeEnvironment();
    // Camera, quality and, when they fit, the lights: the same for every mesh of a frame.
    void UploadFrameUniforms();
    // `low` and `high`: the mesh's box in its own space.
    void UploadLights(const Matrix4x4& model, Vector3 low, Vector3 high);
    std::unique_ptr<Gl> gl_;
    bool ok_ = false;
    int width_ = 0;
    int height_ = 0;
    TextureId white_ = 0;
    TextureId missing_ = 0;
    TextureId atlas_ = 0;
    uint64_t atlasVersion_ = 0;
    Matrix4x4 view_ = Matrix4x4::Identity();
    Matrix4x4 viewProjection_ = Matrix4x4::Identity();
    int drawCalls_ = 0;
    int triangles_ = 0;
    RenderQuality quality_ = RenderQuality::Full;
};
