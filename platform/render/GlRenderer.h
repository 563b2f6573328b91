#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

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

// How a mesh is shaded: the material properties the behaviours set, resolved.
struct SurfaceState {
    Color baseColor = Color::White();
    TextureId baseTexture = 0;
    Color emission = Color::Black();
    bool blend = false;    // transparent: alpha blended, drawn after opaque meshes
    float alphaCutoff = 0; // alpha mask: fragments below are discarded
    bool depthWrite = true;
    bool lit = true;
};

// Mesh data to upload; normals and uvs may be empty.
struct MeshArrays {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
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

    // RGBA8, rows from the top. Textures sample linearly and clamp.
    TextureId CreateTexture(int width, int height, const uint8_t* rgba);
    void DeleteTexture(TextureId texture);
    TextureId WhiteTexture() const { return white_; }
    // A checkerboard shown where a texture is missing.
    TextureId MissingTexture() const { return missing_; }
    // The glyph atlas: an 8-bit image, replaced when its version changes.
    void SetGlyphAtlas(int size, const uint8_t* coverage, uint64_t version);
    TextureId GlyphAtlasTexture() const { return atlas_; }

    MeshId UploadMesh(const MeshArrays& mesh);
    void DeleteMesh(MeshId mesh);

    // 3D state for the following DrawMesh and DrawFlat(depthTest=true) calls.
    void SetCamera(const Matrix4x4& view, const Matrix4x4& projection);
    void SetLighting(Color ambient, Vector3 directionToLight, Color lightColor);
    void DrawMesh(MeshId mesh, const Matrix4x4& model, const SurfaceState& surface);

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
};
