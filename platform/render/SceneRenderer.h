#pragma once

#include <functional>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/UiPainter.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"

class Camera;
class Canvas;
class Image;
class InputField;
class RawImage;
class Text;
class Transform;
class Material;
class SkinnedMeshRenderer;
struct Mesh;
struct Texture;

// Draws the active scene each frame: for every enabled camera (by depth) its
// background, the mesh and line renderers with the scene's ambient colour and
// lights (at most eight on each mesh), the particles as billboards, and the world-space
// canvases that name it; then the screen-space canvases by sorting order, with
// the caret and selection of the focused input field. Opaque meshes first, then
// (on the 3D stage) a soft shadow under each model, then transparent meshes from
// back to front. Skinned meshes follow their bones and morphed meshes their weights.
class SceneRenderer : public FrameService {
  public:
    explicit SceneRenderer(GlRenderer& renderer) : renderer_(renderer) {}
    ~SceneRenderer() override;

    // Drawable size in pixels of the frame to draw.
    void SetTargetSize(int width, int height);
    void Draw(Scene& scene) override;
    // Drawn after a camera clears and before its meshes (the AR camera picture).
    void SetBackground(std::function<void(const Camera&)> background) { background_ = std::move(background); }

    FontLibrary& Fonts() { return fonts_; }

  private:
    struct CachedMesh {
        std::weak_ptr<Mesh> source;
        size_t vertexCount = 0;
        size_t indexCount = 0;
        MeshId id = 0;
    };
    struct CachedTexture {
        std::weak_ptr<const Texture> source;
        TextureId id = 0;
        std::uint64_t version = 0;
    };
    // A morphed mesh belongs to its renderer: its vertices follow that renderer's weights.
    struct CachedMorph {
        std::weak_ptr<Mesh> source;
        size_t vertexCount = 0;
        std::vector<float> weights;
        MeshId id = 0;
    };
    void DrawCamera(Scene& scene, const Camera& camera);
    // The active lights, in world space.
    static std::vector<PunctualLight> LightsOf(Scene& scene);
    void DrawParticles(Scene& scene, const Camera& camera);
    // Where a UI element paints: its rectangle in the canvas plane, its group alpha,
    // canvas units per layout unit, and the whole canvas's area.
    struct UiPlace {
        Rect plane;
        float alpha = 1;
        float unit = 1;
        float canvasArea = 0;
    };
    // Paints the canvas's elements into the painter, then draws its batches.
    void DrawCanvas(const Canvas& canvas, const Matrix4x4& transform, bool world);
    // `root`: the canvas's transform for a world-space canvas, else null.
    void PaintCanvas(const Canvas& canvas, const Transform* root);
    void PaintImage(const Image& image, const UiPlace& place);
    void PaintRawImage(const RawImage& raw, const UiPlace& place);
    // `editing`: the focused field whose text this is, which adds its caret.
    void PaintText(const Text& text, const UiPlace& place, const InputField* editing);
    void AddCaret(const InputField& field, const Text& text, const TextStyle& base,
                  const TextLayoutSettings& settings, const Rect& plane, float unit);
    MeshId MeshFor(const std::shared_ptr<Mesh>& mesh);
    // Colour textures are sRGB: the same texture used both ways is made twice.
    TextureId TextureFor(const std::shared_ptr<const Texture>& texture, bool srgb = false);
    MeshId MorphedMeshFor(const SkinnedMeshRenderer& renderer, const std::shared_ptr<Mesh>& mesh);
    void DrawGroundShadows(Scene& scene);
    SurfaceState SurfaceOf(const Material* material);

    GlRenderer& renderer_;
    int width_ = 1280;
    int height_ = 720;
    std::function<void(const Camera&)> background_;
    FontLibrary fonts_;
    GlyphAtlas atlas_;
    TextLayout layout_{fonts_};
    UiPainter painter_;
    std::map<const Mesh*, CachedMesh> meshes_;
    std::map<const Texture*, CachedTexture> textures_;
    std::map<const Texture*, CachedTexture> srgbTextures_;
    std::map<const SkinnedMeshRenderer*, CachedMorph> morphs_;
    std::vector<Vector3> morphPositions_, morphNormals_;
    std::set<std::string> reportedTextures_;
};
