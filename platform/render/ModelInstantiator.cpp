/*
 * Turns loaded model data into scene objects in three steps whose order matters. Materials and
 * their textures are converted first, because primitives pick them by index. A depth-first walk
 * from the model's roots then creates or takes over one object per node and hangs meshes and
 * lights on it. Bones come last, looked up by node index in the table the walk has filled.
 * Materials and textures are shared between the objects of one call, and the returned lists keep
 * the model's node numbering so that callers can address parts by node index.
 */
#include "platform/render/ModelInstantiator.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/engine/Scene.h"
#include "platform/engine/components/Light.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Mesh.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/components/SkinnedMeshRenderer.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/Texture.h"
#include "platform/render/ColorSpace.h"

namespace {

// One texture per image and sampler: materials that share both share the texture.
class TextureCache {
  public:
    // The cache keeps a reference to the model, so it must not outlive it; both stay within one
    // InstantiateModelNodes call.
    TextureCache(const ModelData& model, std::string modelName)
        : model_(model), modelName_(std::move(modelName)) {}

    std::shared_ptr<const Texture> For(const ModelTextureRef& ref, const std::string& materialName) {
        // An index outside the model's images gives null, which SetTexture takes to mean that the
        // material has no such map.
        if (ref.image < 0 || ref.image >= static_cast<int>(model_.images.size()))
            return nullptr;
        // A linear search over what was made so far. The sampler is part of the key because the
        // texture object carries it: one image used with two samplers needs two textures.
        for (const auto& [key, texture] : made_) {
            if (key.first == ref.image && key.second == ref.sampler)
                return texture;
        }
        const ModelImage& image = model_.images[static_cast<size_t>(ref.image)];
        auto texture = std::make_shared<Texture>();
        // Model "Robot", material "Body" and image 2 give "Robot/Body/2"; an unnamed material
        // gives "Robot/texture/2". A shared texture keeps the name of the first material that
        // asked for it.
        texture->name = modelName_ + "/" + (materialName.empty() ? "texture" : materialName) + "/" +
                        std::to_string(ref.image);
        texture->width = image.width;
        texture->height = image.height;
        texture->pixels = image.rgba; // empty when undecodable: drawn as the placeholder
        texture->sampler = ref.sampler;
        made_.emplace_back(std::make_pair(ref.image, ref.sampler), texture);
        return texture;
    }

  private:
    const ModelData& model_;
    std::string modelName_;
    std::vector<std::pair<std::pair<int, TextureSampler>, std::shared_ptr<const Texture>>> made_;
};

void SetTexture(Material& material, const std::string& property, const ModelTextureRef& ref,
                TextureCache& cache) {
    // Without a texture none of the property's companions are written either, so no transform is
    // left behind for a map that is not there.
    auto texture = cache.For(ref, material.name);
    if (!texture)
        return;
    material.SetTexture(property, texture);
    // The transform parts are written only where they differ from the neutral value. Scale (2, 2)
    // with offset (0.5, 0) is packed into a colour as r 2, g 2, b 0.5, a 0, and
    // SceneRenderer::SurfaceOf unpacks it in the same order.
    if (ref.offset != Vector2{0, 0} || ref.scale != Vector2{1, 1})
        material.SetColor(property + "_ST", {ref.scale.x, ref.scale.y, ref.offset.x, ref.offset.y});
    if (ref.rotation != 0)
        material.SetFloat(property + "_Rotation", ref.rotation);
    if (ref.texCoord != 0)
        material.SetInt(property + "_UV", ref.texCoord);
}

std::shared_ptr<Material> MakeMaterial(const ModelMaterial& m, TextureCache& textures) {
    auto material = std::make_shared<Material>();
    material->name = m.name;
    // The model's colours are linear while material colours are held as sRGB. Both property names
    // get the same value, since SurfaceOf prefers "_BaseColor" and falls back to "_Color".
    const Color base = LinearToSrgb(m.baseColor);
    material->SetColor("_Color", base);
    material->SetColor("_BaseColor", base);
    material->SetFloat("_Metallic", m.metallic);
    material->SetFloat("_Roughness", m.roughness);
    material->SetColor("_EmissionColor", LinearToSrgb(m.emission));
    material->SetFloat("_EmissionStrength", m.emissiveStrength);
    // The keyword is the switch: SurfaceOf reads neither the emission colour nor its map without
    // it, so a model with black emission starts with its glow off.
    if (m.emission.r > 0 || m.emission.g > 0 || m.emission.b > 0)
        material->EnableKeyword("_EMISSION");
    material->SetInt("_Cull", m.doubleSided ? 0 : 2);
    if (m.unlit)
        material->SetFloat("_Unlit", 1);
    // The numbers must agree with SurfaceOf, where "_Mode" 1 turns on the alpha cut-off and 2 or
    // more means transparent. Blend writes 3 and "_ZWrite" 0, so it is blended and leaves the
    // depth buffer alone.
    switch (m.alphaMode) {
    case ModelAlphaMode::Opaque:
        material->SetFloat("_Mode", 0);
        material->SetFloat("_Surface", 0);
        break;
    case ModelAlphaMode::Mask:
        material->SetFloat("_Mode", 1);
        material->SetFloat("_Surface", 0);
        material->SetFloat("_Cutoff", m.alphaCutoff);
        break;
    case ModelAlphaMode::Blend:
        material->SetFloat("_Mode", 3);
        material->SetFloat("_Surface", 1);
        material->SetInt("_ZWrite", 0);
        break;
    }
    SetTexture(*material, "_MainTex", m.baseTexture, textures);
    SetTexture(*material, "_MetallicGlossMap", m.metallicRoughnessTexture, textures);
    SetTexture(*material, "_BumpMap", m.normalTexture, textures);
    if (m.normalTexture.image >= 0)
        material->SetFloat("_BumpScale", m.normalScale);
    SetTexture(*material, "_OcclusionMap", m.occlusionTexture, textures);
    if (m.occlusionTexture.image >= 0)
        material->SetFloat("_OcclusionStrength", m.occlusionStrength);
    SetTexture(*material, "_EmissionMap", m.emissiveTexture, textures);
    return material;
}

std::shared_ptr<Mesh> MakeMesh(const ModelPrimitive& primitive, const std::string& meshName) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = meshName;
    const MeshArrays& a = primitive.mesh;
    mesh->positions = a.positions;
    mesh->normals = a.normals;
    mesh->uvs = a.uvs;
    mesh->uvs2 = a.uvs2;
    mesh->colors = a.colors;
    mesh->tangents = a.tangents;
    mesh->boneIndices = a.joints;
    mesh->boneWeights = a.weights;
    mesh->indices = a.indices;
    // Targets keep their order, so blend shape number t belongs to weight number t in the
    // renderer's blendShapeWeights.
    for (size_t t = 0; t < primitive.targets.size(); ++t) {
        const ModelMorphTarget& target = primitive.targets[t];
        mesh->blendShapes.push_back({"target" + std::to_string(t), target.positions, target.normals});
    }
    mesh->RecalculateBounds();
    return mesh;
}

// A child that a prefab declared under the node's parent with the node's name
// becomes the node, so the behaviours written on it sit on the part.
SceneObject* DeclaredPart(const SceneObject& under, const std::string& name,
                          const std::vector<SceneObject*>& taken) {
    for (const auto& child : under.Children()) {
        // Leaving out the taken objects keeps two sibling nodes of the same name apart. With two
        // nodes "Wheel" and one declared "Wheel", the first node takes the declared child and the
        // second gets an object of its own.
        if (child->Name() == name && std::find(taken.begin(), taken.end(), child.get()) == taken.end())
            return child.get();
    }
    return nullptr;
}

} // namespace

SceneObject* InstantiateModel(const ModelData& model, Scene& scene, SceneObject* parent,
                              const std::string& name) {
    // The root's name also becomes the prefix of the texture names, which are built from
    // parent.Name().
    SceneObject* root = scene.CreateObject(name, parent);
    InstantiateModelNodes(model, scene, *root);
    return root;
}

ModelObjects InstantiateModelNodes(const ModelData& model, Scene& scene, SceneObject& parent) {
    // The cache lasts for this call only. Instantiating a model twice therefore gives two sets of
    // textures and materials, and a change to a material of one instance does not show on the
    // other.
    TextureCache textures(model, parent.Name());
    std::vector<std::shared_ptr<Material>> materials;
    for (const ModelMaterial& m : model.materials)
        materials.push_back(MakeMaterial(m, textures));
    // One plain white material, shared by the primitives whose material index is missing or out of
    // range.
    auto fallback = std::make_shared<Material>();
    fallback->SetColor("_Color", Color::White());
    fallback->SetInt("_Cull", 2);

    ModelObjects made;
    // Both lists get one entry per node up front. A node that no root leads to keeps a null object
    // and an empty primitive list, so readers of the result must expect null.
    made.nodes.assign(model.nodes.size(), nullptr);
    made.primitives.resize(model.nodes.size());
    // The two lists run in parallel: skinOf[s] is the skin index for the renderer skinned[s].
    std::vector<SkinnedMeshRenderer*> skinned;
    std::vector<int> skinOf;
    // Parents are made before their children: walk from the roots.
    std::vector<std::pair<int, SceneObject*>> pending;
    // Pushed in reverse because the walk pops from the back: roots 0 and 3 are pushed as 3, 0 and
    // visited as 0, 3. This keeps siblings in file order, which also decides who takes a declared
    // part first.
    for (auto it = model.roots.rbegin(); it != model.roots.rend(); ++it)
        pending.emplace_back(*it, &parent);
    while (!pending.empty()) {
        auto [index, under] = pending.back();
        pending.pop_back();
        const ModelNode& node = model.nodes[static_cast<size_t>(index)];
        SceneObject* object = DeclaredPart(*under, node.name, made.nodes);
        if (!object)
            object = scene.CreateObject(node.name, under);
        // Must be recorded before the next node is handled, because DeclaredPart reads this list
        // to see which objects are taken.
        made.nodes[static_cast<size_t>(index)] = object;
        Transform& t = object->GetTransform();
        // The model's placement replaces whatever a part declared by the prefab had.
        t.SetLocalPosition(node.position);
        t.SetLocalRotation(node.rotation);
        t.SetLocalScale(node.scale);
        if (node.mesh >= 0) {
            const ModelMesh& mesh = model.meshes[static_cast<size_t>(node.mesh)];
            for (size_t p = 0; p < mesh.primitives.size(); ++p) {
                const ModelPrimitive& primitive = mesh.primitives[p];
                // The first primitive sits on the node's own object. A node "Body" with three
                // primitives gives "Body", "Body_1" and "Body_2", the last two as its children.
                SceneObject* holder =
                    p == 0 ? object : scene.CreateObject(node.name + "_" + std::to_string(p), object);
                made.primitives[static_cast<size_t>(index)].push_back(holder);
                auto meshData = MakeMesh(primitive, mesh.name);
                bool known =
                    primitive.material >= 0 && primitive.material < static_cast<int>(materials.size());
                auto material = known ? materials[static_cast<size_t>(primitive.material)] : fallback;
                // Skinning needs both a skin on the node and joints on the primitive; a primitive
                // without joints under a skinned node is handled like an unskinned one.
                const bool skin = node.skin >= 0 && !primitive.mesh.joints.empty();
                // A primitive with morph targets but no skin also comes here, because the blend
                // shape weights live on this renderer. Its bone list stays empty.
                if (skin || !primitive.targets.empty()) {
                    auto* renderer = holder->AddComponent<SkinnedMeshRenderer>();
                    renderer->sharedMesh = meshData;
                    renderer->SetSharedMaterial(material);
                    // Each target gets a weight of zero, then the mesh's defaults are copied as
                    // far as both lists reach. Three targets with defaults {0.5} give {0.5, 0, 0}.
                    renderer->blendShapeWeights.assign(primitive.targets.size(), 0.0f);
                    for (size_t w = 0; w < primitive.targets.size() && w < mesh.weights.size(); ++w)
                        renderer->blendShapeWeights[w] = mesh.weights[w];
                    if (skin) {
                        skinned.push_back(renderer);
                        skinOf.push_back(node.skin);
                    }
                } else {
                    // A part the prefab declared may carry its own filter and renderer already.
                    auto* filter = holder->GetComponent<MeshFilter>();
                    (filter ? filter : holder->AddComponent<MeshFilter>())->sharedMesh = meshData;
                    auto* renderer = holder->GetComponent<MeshRenderer>();
                    (renderer ? renderer : holder->AddComponent<MeshRenderer>())->SetSharedMaterial(material);
                }
            }
        }
        if (node.light) {
            auto* light = object->AddComponent<Light>();
            const ModelLight& from = *node.light;
            light->type = from.type == ModelLightType::Directional ? LightType::Directional
                          : from.type == ModelLightType::Spot      ? LightType::Spot
                                                                   : LightType::Point;
            light->color = LinearToSrgb(from.color);
            // Lux and candela: a surface's diffuse reflection is the light over pi, as the engine's 1 is.
            light->intensity = from.intensity / Mathf::PI;
            // A light without a positive range gets a million units, in effect no limit.
            light->range = from.range > 0 ? from.range : 1e6f;
            // The model gives half-angles in radians and the component takes full angles in
            // degrees: an outer cone of pi/4 becomes 90. LightsOf in SceneRenderer turns it back.
            light->spotAngle = 2 * from.outerCone * Mathf::Rad2Deg;
            light->innerSpotAngle = 2 * from.innerCone * Mathf::Rad2Deg;
        }
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            pending.emplace_back(*it, object);
    }
    // Bones may be made after the meshes they bend.
    for (size_t s = 0; s < skinned.size(); ++s) {
        const ModelSkin& skin = model.skins[static_cast<size_t>(skinOf[s])];
        for (size_t j = 0; j < skin.joints.size(); ++j) {
            // A negative joint still adds an empty bone, because bone j must stay paired with bind
            // pose j.
            SceneObject* bone =
                skin.joints[j] >= 0 ? made.nodes[static_cast<size_t>(skin.joints[j])] : nullptr;
            skinned[s]->bones.emplace_back(bone);
            skinned[s]->bindposes.push_back(skin.inverseBindMatrices[j]);
        }
    }
    return made;
}
