/*
 * Draws a frame of a scene: the active cameras in order of depth, then the screen-space canvases
 * over them. A camera pass goes from background and lighting through opaque meshes, ground shadows
 * and transparent meshes to lines, particles and world-space canvases, and the order counts
 * because later steps blend over earlier ones. Meshes and textures are uploaded on first use and
 * cached by the address of their source, with a weak pointer to tell when an address has been
 * reused. The destructor gives the uploads back, so the low-level renderer must outlive this
 * object. Canvases are turned into batches by a painter and glyph atlas that successive canvases
 * share.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Light.h"
#include "platform/engine/components/LineRenderer.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Mesh.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/components/ParticleSystem.h"
#include "platform/engine/components/RenderSettings.h"
#include "platform/engine/components/SkinnedMeshRenderer.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectMask2D.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/ColorSpace.h"
#include "platform/render/MeshDeformation.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/Theme.h"

namespace {

// SurfaceOf uses this when a material's emission is switched on but has neither a colour nor a
// map.
const Color kHighlightGlow{0.45f, 0.38f, 0.1f, 1};

// Materials follow the usual shader property names: "_Mode" 1 is a cut-out,
// 2 and 3 are transparent; "_Surface" 1 is transparent; transparent surfaces
// write depth only when "_ZWrite" is 1.
constexpr float kModeCutout = 1;
constexpr float kModeFade = 2;

TextHAlign HAlignOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return TextHAlign::Center;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
        return TextHAlign::Right;
    // Whatever is neither centred nor right-aligned counts as left-aligned; VAlignOf falls back to
    // the top in the same way.
    default:
        return TextHAlign::Left;
    }
}

TextVAlign VAlignOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return TextVAlign::Middle;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
        return TextVAlign::Bottom;
    default:
        return TextVAlign::Top;
    }
}

std::optional<Rect> Intersect(std::optional<Rect> a, Rect b) {
    // No rectangle means no clipping so far, so the new one applies whole.
    if (!a)
        return b;
    float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
    float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    // Rectangles that do not meet give an empty one instead of a negative size: with x ranges 0 to
    // 10 and 20 to 30, x0 is 20 and x1 is 10, and the result runs from 20 to 20.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// The rectangle of a UI object in the plane its canvas is drawn in: screen
// pixels for screen-space canvases, the root canvas's local units for world-space ones.
Rect PlaneRect(const RectTransform& rect, const Transform* worldRoot) {
    if (!worldRoot)
        return rect.ScreenRect();
    auto corners = rect.WorldCorners();
    Matrix4x4 toRoot = worldRoot->WorldToLocalMatrix();
    // Two opposite corners are enough while the element lies square to its canvas. A rotated one
    // is reduced to the upright box those two corners span. Taking the minimum and maximum below
    // keeps the box valid when a negative scale swaps them.
    Vector3 a = toRoot.MultiplyPoint3x4(corners[0]);
    Vector3 c = toRoot.MultiplyPoint3x4(corners[2]);
    return Rect::MinMaxRect(std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y));
}

UiFill FillOf(Image::FillMethod method) {
    switch (method) {
    case Image::FillMethod::Vertical:
        return UiFill::Vertical;
    case Image::FillMethod::Horizontal:
        return UiFill::Horizontal;
    // Methods other than the two straight ones are drawn as a full radial fill.
    default:
        return UiFill::Radial360;
    }
}

// The first `characters` code points of UTF-8 text.
std::string Utf8Prefix(const std::string& text, int characters) {
    size_t end = 0;
    for (int seen = 0; end < text.size(); ++end) {
        // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, so only other
        // bytes are counted. For "é!" and one character, the two bytes of "é" pass and the loop
        // stops at "!", leaving the character whole. A count beyond the text returns all of it.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == characters)
            break;
    }
    return text.substr(0, end);
}

} // namespace

SceneRenderer::~SceneRenderer() {
    for (auto& [key, mesh] : meshes_)
        renderer_.DeleteMesh(mesh.id);
    for (auto* cache : {&textures_, &srgbTextures_}) {
        for (auto& [key, texture] : *cache) {
            // Several entries may hold the placeholder's id, and it belongs to the low-level
            // renderer, so it is not deleted here.
            if (texture.id != renderer_.MissingTexture())
                renderer_.DeleteTexture(texture.id);
        }
    }
    for (auto& [key, morph] : morphs_)
        renderer_.DeleteMesh(morph.id);
}

void SceneRenderer::SetTargetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

MeshId SceneRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    // A mesh seen for the first time gets a fresh entry here; an id of 0 means that nothing is
    // uploaded yet.
    CachedMesh& cached = meshes_[mesh.get()];
    // A different mesh at a reused address, or one whose arrays were replaced.
    if (cached.id && (cached.source.lock() != mesh || cached.vertexCount != mesh->positions.size() ||
                      cached.indexCount != mesh->indices.size())) {
        renderer_.DeleteMesh(cached.id);
        cached.id = 0;
    }
    if (!cached.id) {
        cached.id =
            renderer_.UploadMesh({mesh->positions, mesh->normals, mesh->uvs, mesh->indices, mesh->uvs2,
                                  mesh->colors, mesh->tangents, mesh->boneIndices, mesh->boneWeights});
        // Held weakly so that the cache does not keep a mesh alive. Once the mesh is gone lock()
        // gives null, which no longer matches a new mesh at the same address.
        cached.source = mesh;
        cached.vertexCount = mesh->positions.size();
        cached.indexCount = mesh->indices.size();
    }
    return cached.id;
}

TextureId SceneRenderer::TextureFor(const std::shared_ptr<const Texture>& texture, bool srgb) {
    // White leaves the colour it is multiplied with unchanged.
    if (!texture)
        return renderer_.WhiteTexture();
    // The colour space is fixed when a texture is created, so a texture used both as colour and as
    // data is uploaded twice, once for each cache.
    CachedTexture& cached = (srgb ? srgbTextures_ : textures_)[texture.get()];
    // Changed pixels are noticed through the version number, so whoever edits a texture must
    // change its version to have it uploaded again.
    if (cached.id && (cached.source.lock() != texture || cached.version != texture->version)) {
        if (cached.id != renderer_.MissingTexture())
            renderer_.DeleteTexture(cached.id);
        cached.id = 0;
    }
    if (!cached.id) {
        cached.source = texture;
        cached.version = texture->version;
        // Four bytes per pixel: 64 by 32 needs 8192. A negative size counts as zero and leads to
        // the placeholder.
        size_t expected = static_cast<size_t>(std::max(texture->width, 0)) *
                          static_cast<size_t>(std::max(texture->height, 0)) * 4;
        if (expected == 0 || texture->pixels.size() < expected) {
            // insert reports whether the name is new, so each texture name is warned about once,
            // not each frame.
            if (reportedTextures_.insert(texture->name).second) {
                Log::Warning("Texture missing: " + texture->name + " (drawn as a placeholder)");
            }
            cached.id = renderer_.MissingTexture();
        } else {
            cached.id = renderer_.CreateTexture(texture->width, texture->height, texture->pixels.data(),
                                                texture->sampler, srgb);
        }
    }
    return cached.id;
}

SurfaceState SceneRenderer::SurfaceOf(const Material* material) {
    SurfaceState s;
    // A renderer without a material is drawn with the defaults of SurfaceState.
    if (!material)
        return s;
    s.baseColor = material->HasProperty("_BaseColor") ? material->GetColor("_BaseColor")
                  : material->HasProperty("_Color")   ? material->GetColor("_Color")
                                                      : Color::White();
    // Each texture with where it reads: "T_ST" scale and offset, "T_Rotation", "T_UV".
    auto map = [&](const char* property, size_t slot, bool srgb) -> TextureId {
        // A property without a texture gives 0 and leaves its transform slot at the default.
        auto texture = material->GetTexture(property);
        if (!texture)
            return 0;
        TextureTransform& t = s.transforms[slot];
        const std::string name(property);
        if (material->HasProperty(name + "_ST")) {
            Color st = material->GetColor(name + "_ST");
            t.scale = {st.r, st.g};
            t.offset = {st.b, st.a};
        }
        t.rotation = material->GetFloat(name + "_Rotation");
        t.uvSet = material->GetInt(name + "_UV");
        return TextureFor(texture, srgb);
    };
    // Both names fill slot 0, and "_BaseMap" wins. The transform is read under the name of the map
    // that was chosen, so "_MainTex_ST" has no effect on a "_BaseMap".
    if (material->GetTexture("_BaseMap"))
        s.baseTexture = map("_BaseMap", 0, true);
    else
        s.baseTexture = map("_MainTex", 0, true);
    if (material->IsKeywordEnabled("_EMISSION")) {
        s.emission = material->GetColor("_EmissionColor");
        s.emissionTexture = map("_EmissionMap", 1, true);
        if (material->HasProperty("_EmissionStrength"))
            s.emissionStrength = material->GetFloat("_EmissionStrength");
        // Glow switched on (a touched part) on a material without a glow colour of its own.
        if (s.emission.r <= 0 && s.emission.g <= 0 && s.emission.b <= 0 && !s.emissionTexture)
            s.emission = kHighlightGlow;
    }
    if (material->HasProperty("_Metallic"))
        s.metallic = material->GetFloat("_Metallic");
    // Glossiness is the opposite of roughness: 0.8 gives a roughness of 0.2. It counts only when
    // no roughness is set.
    if (material->HasProperty("_Roughness"))
        s.roughness = material->GetFloat("_Roughness");
    else if (material->HasProperty("_Glossiness"))
        s.roughness = 1 - material->GetFloat("_Glossiness");
    // This map, the normal map and the occlusion map hold measurements rather than colours, so
    // they are uploaded without sRGB conversion.
    s.metalRoughTexture = map("_MetallicGlossMap", 2, false);
    s.normalTexture = map("_BumpMap", 3, false);
    if (material->HasProperty("_BumpScale"))
        s.normalScale = material->GetFloat("_BumpScale");
    s.occlusionTexture = map("_OcclusionMap", 4, false);
    if (material->HasProperty("_OcclusionStrength"))
        s.occlusionStrength = material->GetFloat("_OcclusionStrength");
    s.lit = material->GetFloat("_Unlit") == 0;
    s.cullBack = material->GetInt("_Cull") == 2;
    float mode = material->HasProperty("_Mode") ? material->GetFloat("_Mode") : 0;
    // Either property alone is enough to make the surface transparent. The blend materials from
    // MakeMaterial set both, with "_Mode" 3 and "_Surface" 1.
    bool transparent =
        mode >= kModeFade || (material->HasProperty("_Surface") && material->GetFloat("_Surface") == 1);
    // Mode 1 discards by alpha and is not blended by itself; one half serves when no "_Cutoff" is
    // set.
    if (mode == kModeCutout)
        s.alphaCutoff = material->HasProperty("_Cutoff") ? material->GetFloat("_Cutoff") : 0.5f;
    s.blend = transparent;
    s.depthWrite = !transparent || (material->HasProperty("_ZWrite") && material->GetInt("_ZWrite") == 1);
    return s;
}

MeshId SceneRenderer::MorphedMeshFor(const SkinnedMeshRenderer& renderer, const std::shared_ptr<Mesh>& mesh) {
    // The key is the renderer and not the mesh, because two renderers may show one mesh with
    // different weights and each needs its own vertices.
    CachedMorph& cached = morphs_[&renderer];
    if (cached.id && (cached.source.lock() != mesh || cached.vertexCount != mesh->positions.size())) {
        renderer_.DeleteMesh(cached.id);
        cached.id = 0;
    }
    if (!cached.id) {
        cached.id =
            renderer_.UploadMesh({mesh->positions, mesh->normals, mesh->uvs, mesh->indices, mesh->uvs2,
                                  mesh->colors, mesh->tangents, mesh->boneIndices, mesh->boneWeights});
        cached.source = mesh;
        cached.vertexCount = mesh->positions.size();
        // The fresh upload holds the unblended shape, which is what an empty weight list stands
        // for. Any non-empty list therefore differs below and is blended once.
        cached.weights.clear();
    }
    // Vertices are blended and sent only when the weights have changed. The two morph buffers are
    // scratch space shared by all morphed meshes, so their content is good only until the next
    // blend.
    if (cached.weights != renderer.blendShapeWeights) {
        BlendShapes(*mesh, renderer.blendShapeWeights, morphPositions_, morphNormals_);
        renderer_.UpdateMeshVertices(cached.id, morphPositions_, morphNormals_);
        cached.weights = renderer.blendShapeWeights;
    }
    return cached.id;
}

void SceneRenderer::Draw(Scene& scene) {
    renderer_.BeginFrame(width_, height_, Theme::kBackground);
    auto cameras = scene.FindObjectsOfType<Camera>();
    std::erase_if(cameras, [](Camera* c) { return !c->IsActiveAndEnabled(); });
    // Cameras of lower depth are drawn first, so higher ones paint over them. The stable sort
    // keeps cameras of equal depth in the order the scene returned them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* camera : cameras)
        DrawCamera(scene, *camera);

    auto canvases = scene.FindObjectsOfType<Canvas>();
    // Nested canvases are left out because PaintCanvas reaches them from their root; world-space
    // ones were drawn by their cameras.
    std::erase_if(canvases, [](Canvas* c) {
        return !c->IsActiveAndEnabled() || !c->IsRootCanvas() || !c->IsScreenSpace();
    });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // One unit is one pixel with the origin at the bottom left, matching the screen rectangles
    // PlaneRect returns. At a width of 1920, x = 960 lands in the middle.
    Matrix4x4 screen = Matrix4x4::Ortho(0, static_cast<float>(width_), 0, static_cast<float>(height_), -1, 1);
    for (Canvas* canvas : canvases)
        DrawCanvas(*canvas, screen, false);
}

std::vector<PunctualLight> SceneRenderer::LightsOf(Scene& scene) {
    std::vector<PunctualLight> lights;
    for (Light* light : scene.FindObjectsOfType<Light>()) {
        if (!light->IsActiveAndEnabled())
            continue;
        const Transform& t = light->GetTransform();
        PunctualLight l;
        l.kind = light->type == LightType::Directional ? PunctualLight::Kind::Directional
                 : light->type == LightType::Spot      ? PunctualLight::Kind::Spot
                                                       : PunctualLight::Kind::Point;
        l.position = t.Position();
        l.direction = t.Forward();
        // The colour is made linear before it is scaled, as scaling the sRGB value would not
        // change the light in proportion.
        l.color = SrgbToLinear(light->color) * light->intensity;
        // A directional light has no falloff with distance, so its range is passed as 0.
        l.range = light->type == LightType::Directional ? 0 : std::max(light->range, 0.0f);
        // Full angle in degrees to half-angle in radians: 90 becomes 45 degrees, about 0.785. The
        // limit of 179 keeps the half-angle below a right angle.
        l.outerCone = std::clamp(light->spotAngle, 0.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
        // The inner cone is held within the outer one, so the falloff between them never runs
        // backwards.
        l.innerCone = std::clamp(light->innerSpotAngle * 0.5f * Mathf::Deg2Rad, 0.0f, l.outerCone);
        lights.push_back(l);
    }
    return lights;
}

void SceneRenderer::DrawCamera(Scene& scene, const Camera& camera) {
    // With other clear flags neither branch draws, and what earlier cameras left stays visible.
    if (camera.clearFlags == CameraClearFlags::Skybox)
        renderer_.DrawBackground(Theme::kStageTop, Theme::kStageBottom);
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        Color c = camera.backgroundColor;
        renderer_.DrawBackground(c, c);
    }
    // Runs over the plain background and before SetCamera, so the view set below applies to the
    // meshes whatever the callback did.
    if (background_)
        background_(camera);
    renderer_.SetCamera(camera.WorldToCameraMatrix(), camera.ProjectionMatrix());
    Color ambient = RenderSettings::AmbientLight() * RenderSettings::AmbientIntensity();
    renderer_.SetLighting(ambient, LightsOf(scene));

    struct Item {
        MeshId mesh;
        Matrix4x4 model;
        SurfaceState surface;
        float distance;
        std::vector<Matrix4x4> joints;
    };
    std::vector<Item> opaque, transparent;
    Vector3 eye = camera.GetTransform().Position();
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        if (!r->IsActiveAndEnabled())
            continue;
        // Skinned renderers are found by the same search, so the cast tells the two kinds apart.
        auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r);
        std::shared_ptr<Mesh> mesh;
        // A skinned renderer without a mesh of its own falls back to a MeshFilter on the same
        // object.
        if (skinned && skinned->sharedMesh) {
            mesh = skinned->sharedMesh;
        } else if (auto* filter = r->GetComponent<MeshFilter>()) {
            mesh = filter->sharedMesh;
        }
        if (!mesh || mesh->positions.empty())
            continue;
        // Meshes with blend shapes get an upload per renderer; the others share one per mesh.
        const bool morphed = skinned && !mesh->blendShapes.empty();
        MeshId id = morphed ? MorphedMeshFor(*skinned, mesh) : MeshFor(mesh);
        Matrix4x4 model = r->GetTransform().LocalToWorldMatrix();
        float distance = Vector3::Distance(model.GetPosition(), eye);
        auto material = r->sharedMaterial();
        SurfaceState surface = SurfaceOf(material.get());
        Item item{id, model, surface, distance, {}};
        if (skinned && !skinned->bones.empty()) {
            std::vector<Matrix4x4> bones;
            for (const auto& bone : skinned->bones) {
                SceneObject* b = bone.Get();
                // A missing or destroyed bone takes the renderer's own matrix. Its entry must not
                // be skipped, or the later bones would be paired with the wrong bind poses.
                bones.push_back(b ? b->GetTransform().LocalToWorldMatrix() : model);
            }
            item.joints = SkinMatrices(bones, skinned->bindposes);
        }
        (surface.blend ? transparent : opaque).push_back(std::move(item));
    }
    // Farthest first, so nearer surfaces blend over those behind. The distance is measured to the
    // object's origin, not to its nearest surface.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
    // Opaque surfaces go first so that their depth is in place when the transparent ones are
    // drawn.
    for (const Item& item : opaque)
        renderer_.DrawSkinnedMesh(item.mesh, item.model, item.joints, item.surface);
    // The shadows fall between the two groups: opaque parts can cover them, and transparent
    // surfaces still blend over them.
    if (camera.clearFlags == CameraClearFlags::Skybox && renderer_.Quality() == RenderQuality::Full)
        DrawGroundShadows(scene);
    for (const Item& item : transparent)
        renderer_.DrawSkinnedMesh(item.mesh, item.model, item.joints, item.surface);

    // Lines: a strip facing the camera, width times the multiplier, colour blended along it.
    std::vector<FlatVertex> lines;
    for (LineRenderer* line : scene.FindObjectsOfType<LineRenderer>()) {
        if (!line->IsActiveAndEnabled() || line->positionCount() < 2)
            continue;
        int n = line->positionCount();
        // An open line of 4 points has 3 segments. A loop has 4, the last of which joins point 3
        // to point 0 through the modulo.
        for (int i = 0; i + 1 < n + (line->loop ? 1 : 0); ++i) {
            Vector3 a = line->WorldPosition(i), b = line->WorldPosition((i + 1) % n);
            // The position along the line counts points, not length. At least two points are
            // ensured above, so the divisor is never zero.
            float ta = static_cast<float>(i) / static_cast<float>(n - 1);
            // On the closing segment of a loop both values are 1, so it keeps the end width and
            // colour throughout.
            float tb = static_cast<float>(std::min(i + 1, n - 1)) / static_cast<float>(n - 1);
            // Half the width, as the strip grows to both sides. From 0.2 to 0.4 with multiplier 1,
            // the middle is 0.3 wide and this gives 0.15.
            float wa =
                (line->startWidth + (line->endWidth - line->startWidth) * ta) * line->widthMultiplier * 0.5f;
            float wb =
                (line->startWidth + (line->endWidth - line->startWidth) * tb) * line->widthMultiplier * 0.5f;
            // Perpendicular to both the segment and the view towards it, which turns the strip's
            // flat side to the camera.
            Vector3 side = Vector3::Cross(b - a, eye - a).Normalized();
            Color ca = Color::Lerp(line->startColor, line->endColor, ta);
            Color cb = Color::Lerp(line->startColor, line->endColor, tb);
            // A material tints the line through its base colour only; its texture is not used
            // here.
            if (auto material = line->sharedMaterial()) {
                Color tint = SurfaceOf(material.get()).baseColor;
                ca = ca * tint;
                cb = cb * tint;
            }
            auto v = [](Vector3 p, Color c) {
                FlatVertex f;
                f.position = p;
                f.color = c;
                return f;
            };
            FlatVertex p0 = v(a - side * wa, ca), p1 = v(a + side * wa, ca), p2 = v(b + side * wb, cb),
                       p3 = v(b - side * wb, cb);
            // Two triangles for each segment, sharing the diagonal from p0 to p2.
            lines.insert(lines.end(), {p0, p1, p2, p0, p2, p3});
        }
    }
    renderer_.DrawFlat(lines, renderer_.WhiteTexture(), renderer_.ViewProjection(), std::nullopt, true);
    DrawParticles(scene, camera);

    // World-space canvases drawn by this camera.
    for (Canvas* canvas : scene.FindObjectsOfType<Canvas>()) {
        if (!canvas->IsActiveAndEnabled() || canvas->IsScreenSpace() || !canvas->IsRootCanvas())
            continue;
        // A canvas with no camera assigned is drawn by each camera; one with a camera only by that
        // camera.
        if (canvas->Camera() != static_cast<const CanvasCamera*>(&camera) && canvas->worldCamera)
            continue;
        // PaintCanvas gives rectangles in the canvas's local units, so its world matrix is applied
        // before the view.
        DrawCanvas(*canvas, renderer_.ViewProjection() * canvas->GetTransform().LocalToWorldMatrix(), true);
    }
}

void SceneRenderer::DrawGroundShadows(Scene& scene) {
    // Under each model on the stage, a soft dark ellipse where it meets the
    // ground, so that it stands on something; the key light is overhead enough
    // that a blurred footprint reads as its shadow.
    std::vector<FlatVertex> quads;
    for (ModelRenderer* model : scene.FindObjectsOfType<ModelRenderer>()) {
        // A model that has not been built has no parts to cast a shadow.
        if (!model->IsActiveAndEnabled() || !model->Built())
            continue;
        std::optional<Bounds> bounds;
        for (Renderer* r : model->Object().GetComponentsInChildren<Renderer>()) {
            // Only mesh renderers count towards the footprint; other kinds, such as lines, would
            // widen it.
            if (!r->IsActiveAndEnabled() || !dynamic_cast<MeshRenderer*>(r))
                continue;
            Bounds b = r->Bounds();
            if (bounds) {
                // Adding the lowest and highest corner is enough to take in the whole axis-aligned
                // box.
                bounds->Encapsulate(b.min());
                bounds->Encapsulate(b.max());
            } else {
                bounds = b;
            }
        }
        // Without any extent along x or z there is no footprint to darken.
        if (!bounds || bounds->size().x <= 0 || bounds->size().z <= 0)
            continue;
        const Vector3 c = bounds->center;
        // Just under the lowest point, so that a flat underside (or a model that is a floor) hides
        // it instead of fighting with it for depth.
        const float y = bounds->min().y - 0.002f * bounds->extents.Magnitude();
        // The shadow reaches 15 percent past the model so that its soft edge shows. Half extents
        // of 1 and 2 give 1.15 and 2.3, a radius of 1.15 and a softness of 1.035.
        const float hx = bounds->extents.x * 1.15f, hz = bounds->extents.z * 1.15f;
        const float r = std::min(hx, hz);
        auto corner = [&](float sx, float sz) {
            FlatVertex v;
            v.position = {c.x + sx * hx, y, c.z + sz * hz};
            v.color = Theme::kGroundShadow;
            // The position relative to the centre goes with each corner in the same units as
            // halfSize and radius, so the rounded shape can be worked out inside the quad.
            v.local = {sx * hx, sz * hz};
            v.halfSize = {hx, hz};
            v.radius = r;
            v.softness = r * 0.9f;
            return v;
        };
        FlatVertex a = corner(-1, -1), b = corner(1, -1), d = corner(1, 1), e = corner(-1, 1);
        quads.insert(quads.end(), {a, b, d, a, d, e});
    }
    renderer_.DrawFlat(quads, renderer_.WhiteTexture(), renderer_.ViewProjection(), std::nullopt, true);
}

void SceneRenderer::DrawParticles(Scene& scene, const Camera& camera) {
    // Soft round billboards facing the camera, blended from back to front.
    const Transform& eye = camera.GetTransform();
    const Vector3 right = eye.Right(), up = eye.Up(), forward = eye.Forward();
    // These point into the systems' own lists, which must not change before the quads are built.
    std::vector<const ParticleSystem::Particle*> particles;
    for (ParticleSystem* system : scene.FindObjectsOfType<ParticleSystem>()) {
        if (system->IsActiveAndEnabled()) {
            for (const ParticleSystem::Particle& p : system->Particles())
                particles.push_back(&p);
        }
    }
    // Depth is measured along the view direction rather than as distance to the eye. Particles of
    // all active systems are sorted together, so overlapping systems mix correctly.
    auto depth = [&](const ParticleSystem::Particle* p) {
        return Vector3::Dot(p->position - eye.Position(), forward);
    };
    std::stable_sort(particles.begin(), particles.end(),
                     [&](auto* a, auto* b) { return depth(a) > depth(b); });
    std::vector<FlatVertex> quads;
    quads.reserve(particles.size() * 6);
    for (const ParticleSystem::Particle* p : particles) {
        const float half = p->size * 0.5f;
        auto corner = [&](float sx, float sy) {
            FlatVertex v;
            // Offsets along the camera's right and up axes turn the square to face the camera,
            // whatever way its system is turned.
            v.position = p->position + right * (sx * half) + up * (sy * half);
            v.color = p->color;
            v.local = {sx * half, sy * half};
            v.halfSize = {half, half};
            // A radius of half the size rounds the square into a circle. A size of 0.2 gives a
            // radius of 0.1 and a softness of 0.05.
            v.radius = half;
            v.softness = half * 0.5f;
            return v;
        };
        FlatVertex a = corner(-1, -1), b = corner(1, -1), c = corner(1, 1), d = corner(-1, 1);
        quads.insert(quads.end(), {a, b, c, a, c, d});
    }
    renderer_.DrawFlat(quads, renderer_.WhiteTexture(), renderer_.ViewProjection(), std::nullopt, true);
}

void SceneRenderer::AddCaret(const InputField& field, const Text& text, const TextStyle& base,
                             const TextLayoutSettings& settings, const Rect& plane, float unit) {
    // Single-line fields: a character index maps to the width of the text before it.
    const std::string shown = field.DisplayedText();
    auto widthOf = [&](int characters) {
        // Measures on a line a million units wide, so the text does not wrap. Rich text is off, so
        // typed tags are measured as ordinary characters.
        TextLayoutSettings line{1e6f, settings.height, false, TextHAlign::Left, TextVAlign::Top, 1};
        return layout_.Layout(ParseRichText(Utf8Prefix(shown, characters), base, false), line).contentWidth;
    };
    // The count is far beyond any field's length, so this measures the whole text.
    const float full = widthOf(1 << 30);
    float left = plane.xMin();
    // Finds where the text begins, as the layout would place it. In a plane 200 wide starting at
    // 0, centred text 80 wide begins at 60, and a caret after 30 units of text stands at 90.
    if (settings.hAlign == TextHAlign::Center)
        left += (plane.width - full) / 2;
    else if (settings.hAlign == TextHAlign::Right)
        left = plane.xMax() - full;
    // The caret is 1.3 times the font size high, but never taller than the field.
    const float height = std::min(plane.height, base.size * 1.3f);
    float bottom = plane.yMax() - height;
    if (settings.vAlign == TextVAlign::Middle)
        bottom = plane.y + (plane.height - height) / 2;
    else if (settings.vAlign == TextVAlign::Bottom)
        bottom = plane.yMin();
    const int caret = field.CaretPosition(), anchor = field.SelectionAnchorPosition();
    const float caretX = left + widthOf(caret);
    // The anchor may lie on either side of the caret, hence the minimum and maximum. Equal
    // positions mean that nothing is selected.
    if (anchor != caret) {
        const float anchorX = left + widthOf(anchor);
        UiQuadStyle selection;
        selection.color = Theme::kSelection;
        painter_.AddRect(
            Rect::MinMaxRect(std::min(caretX, anchorX), bottom, std::max(caretX, anchorX), bottom + height),
            renderer_.WhiteTexture(), selection);
    }
    UiQuadStyle bar;
    bar.color = text.color * text.tint;
    // At least one plane unit wide, so a small scale does not make the caret vanish.
    const float width = std::max(1.0f, Theme::kCaretWidth * unit);
    painter_.AddRect({caretX - width / 2, bottom, width, height}, renderer_.WhiteTexture(), bar);
}

void SceneRenderer::DrawCanvas(const Canvas& canvas, const Matrix4x4& transform, bool world) {
    // The painter is shared by all canvases, so the previous one's batches must go first.
    painter_.Clear();
    // The atlas texture must exist before glyphs are batched by it, or the first
    // frame's glyphs would join the batch of whatever texture has the same id.
    renderer_.SetGlyphAtlas(GlyphAtlas::kSize, atlas_.Pixels().data(), atlas_.Version());
    PaintCanvas(canvas, world ? &canvas.GetTransform() : nullptr);
    // Glyphs rasterised while painting go up before the batches that use them.
    renderer_.SetGlyphAtlas(GlyphAtlas::kSize, atlas_.Pixels().data(), atlas_.Version());
    for (const UiBatch& batch : painter_.Batches()) {
        // The first vertex speaks for its batch: coverageOnly above 0 marks glyphs. Those take the
        // atlas texture as it stands after the second upload.
        bool glyphs = !batch.vertices.empty() && batch.vertices.front().coverageOnly > 0;
        renderer_.DrawFlat(batch.vertices, glyphs ? renderer_.GlyphAtlasTexture() : batch.texture, transform,
                           batch.clip, world);
    }
}

// Depth first in hierarchy order, so later siblings paint over earlier ones; a mask
// clips everything below it.
void SceneRenderer::PaintCanvas(const Canvas& canvas, const Transform* root) {
    // The focused field shows its caret and selection with the text it edits.
    const InputField* editing = nullptr;
    for (InputField* field : canvas.Object().GetComponentsInChildren<InputField>()) {
        if (field->IsFocused() && field->textComponent)
            editing = field;
    }
    struct Visit {
        const SceneObject* object;
        std::optional<Rect> clip;
    };
    // An explicit stack replaces recursion, and each entry carries the clip its parent passed
    // down.
    std::vector<Visit> stack{{&canvas.Object(), std::nullopt}};
    float canvasArea = 0;
    // The root's area lets PaintImage tell backdrops from panels. Without a RectTransform it stays
    // 0, and then no plain image is taken for a panel.
    if (auto* rt = canvas.Object().GetComponent<RectTransform>())
        canvasArea = PlaneRect(*rt, root).width * PlaneRect(*rt, root).height;
    while (!stack.empty()) {
        Visit visit = stack.back();
        stack.pop_back();
        const SceneObject& object = *visit.object;
        // The children are not pushed either, so the whole branch is skipped.
        if (!object.ActiveInHierarchy())
            continue;
        // An object is drawn under the clip it inherited; only its children get the clip narrowed
        // by its own mask.
        std::optional<Rect> childClip = visit.clip;
        if (auto* rect = object.GetComponent<RectTransform>()) {
            UiPlace place;
            place.plane = PlaneRect(*rect, root);
            place.alpha = CanvasGroup::EffectiveAlpha(object);
            const Rect local = rect->GetRect();
            // Plane units per local unit, used to scale fonts, radii and shadows. An element 200
            // wide that covers 400 pixels gives 2; one without width counts as 1.
            place.unit = local.width > 0 ? place.plane.width / local.width : 1;
            place.canvasArea = canvasArea;
            painter_.SetClip(visit.clip);
            auto* mask = object.GetComponent<Mask>();
            // A mask may hide its own picture and still clip what is below it.
            const bool drawOwn = !mask || mask->showMaskGraphic;
            if (auto* image = object.GetComponent<Image>(); image && image->IsActiveAndEnabled() && drawOwn)
                PaintImage(*image, place);
            if (auto* raw = object.GetComponent<RawImage>(); raw && raw->IsActiveAndEnabled() && drawOwn)
                PaintRawImage(*raw, place);
            if (auto* text = object.GetComponent<Text>();
                text && text->IsActiveAndEnabled() && !text->GetText().empty())
                PaintText(*text, place, editing && editing->textComponent.Get() == text ? editing : nullptr);
            // Masks clip to the element's rectangle, not to the shape of its image, and nested
            // masks narrow each other.
            if (mask || object.GetComponent<RectMask2D>())
                childClip = Intersect(visit.clip, place.plane);
        }
        const auto& children = object.Children();
        // Pushed last to first, so the first child is popped and painted first.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({it->get(), childClip});
    }
}

void SceneRenderer::PaintImage(const Image& image, const UiPlace& place) {
    UiQuadStyle style;
    style.color = image.color * image.tint;
    style.color.a *= place.alpha;
    TextureId texture = renderer_.WhiteTexture();
    if (image.sprite && image.sprite->texture) {
        const auto& s = *image.sprite;
        texture = TextureFor(s.texture);
        // At least 1, to keep the divisions below away from zero.
        float tw = static_cast<float>(std::max(1, s.texture->width));
        float th = static_cast<float>(std::max(1, s.texture->height));
        // The texture's v runs from the top, so the rectangle's upper edge is turned round. In a
        // texture 100 high, y 10 and height 20 end at 30 from the bottom, giving v 0.7 and height
        // 0.2. An empty rectangle leaves the uv at its default.
        if (s.rect.width > 0 && s.rect.height > 0) {
            // Sprite rectangles count from the bottom of the texture.
            style.uv = {s.rect.x / tw, 1 - (s.rect.y + s.rect.height) / th, s.rect.width / tw,
                        s.rect.height / th};
        }
    } else if (place.plane.width * place.plane.height < place.canvasArea * 0.9f) {
        // A plain colour panel gets the theme's rounded corners and, when
        // it is a card on the page, a soft shadow; full-screen backdrops stay square.
        style.radius = Theme::kCardRadius * place.unit;
        // A card is recognised by the theme's card colour before tinting. The alpha includes the
        // canvas groups, so a card that is fading has no shadow. The shadow is added first, which
        // puts it behind the card.
        if (style.color.a >= 0.99f && image.color == Theme::kCard) {
            UiQuadStyle shadow;
            shadow.color = Theme::kShadow;
            shadow.color.a *= place.alpha;
            shadow.radius = style.radius;
            shadow.softness = Theme::kShadowBlur * place.unit;
            const Rect& plane = place.plane;
            // The plane's y points up, so subtracting moves the shadow down.
            Rect below{plane.x, plane.y - Theme::kShadowOffset * place.unit, plane.width, plane.height};
            painter_.AddRect(below, renderer_.WhiteTexture(), shadow);
        }
    }
    if (image.type == Image::Type::Filled) {
        painter_.AddFilledRect(place.plane, texture, style, FillOf(image.fillMethod), image.FillAmount());
    } else {
        painter_.AddRect(place.plane, texture, style);
    }
}

void SceneRenderer::PaintRawImage(const RawImage& raw, const UiPlace& place) {
    UiQuadStyle style;
    style.color = raw.color * raw.tint;
    style.color.a *= place.alpha;
    // uvRect counts from the bottom; the painter's v from the top.
    style.uv = {raw.uvRect.x, 1 - raw.uvRect.y - raw.uvRect.height, raw.uvRect.width, raw.uvRect.height};
    // A missing texture shows the placeholder here, whereas an Image without one is filled with
    // its plain colour.
    painter_.AddRect(place.plane, raw.texture ? TextureFor(raw.texture) : renderer_.MissingTexture(), style);
}

void SceneRenderer::PaintText(const Text& text, const UiPlace& place, const InputField* editing) {
    TextStyle base;
    base.color = text.color * text.tint;
    // Text is laid out at its final size in plane units: 14 with a unit of 2 becomes 28. That is
    // why the scale handed to AddText is 1.
    base.size = static_cast<float>(text.fontSize) * place.unit;
    base.bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
    auto runs = ParseRichText(text.GetText(), base, text.richText);
    const Rect& plane = place.plane;
    TextLayoutSettings settings{
        plane.width, plane.height, true, HAlignOf(text.alignment), VAlignOf(text.alignment), 1};
    auto laid = layout_.Layout(runs, settings);
    // Added before the glyphs, so the selection lies behind the text.
    if (editing)
        AddCaret(*editing, text, base, settings, plane, place.unit);
    // The origin is the plane's top left corner; alignment within the plane is already part of the
    // layout.
    painter_.AddText(laid, atlas_, renderer_.GlyphAtlasTexture(), {plane.xMin(), plane.yMax()}, 1,
                     place.alpha);
}
