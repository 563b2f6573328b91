#include "platform/render/ModelInstantiator.h"

#include <algorithm>
#include <memory>

#include "platform/engine/Scene.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Mesh.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/ui/Texture.h"

namespace {

std::shared_ptr<Material> MakeMaterial(const ModelData& model, const ModelMaterial& m,
                                       const std::string& modelName) {
    auto material = std::make_shared<Material>();
    material->name = m.name;
    material->SetColor("_Color", m.baseColor);
    material->SetColor("_BaseColor", m.baseColor);
    material->SetColor("_EmissionColor", m.emission);
    if (m.emission.r > 0 || m.emission.g > 0 || m.emission.b > 0)
        material->EnableKeyword("_EMISSION");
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
    if (m.baseTexture >= 0 && m.baseTexture < static_cast<int>(model.images.size())) {
        const ModelImage& image = model.images[static_cast<size_t>(m.baseTexture)];
        auto texture = std::make_shared<Texture>();
        texture->name = modelName + "/" + (m.name.empty() ? "texture" : m.name);
        texture->width = image.width;
        texture->height = image.height;
        texture->pixels = image.rgba; // empty when undecodable: drawn as the placeholder
        material->SetMainTexture(texture);
    }
    return material;
}

void AttachPrimitive(SceneObject& object, const ModelPrimitive& primitive, const std::string& meshName,
                     const std::vector<std::shared_ptr<Material>>& materials,
                     const std::shared_ptr<Material>& fallback) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = meshName;
    mesh->positions = primitive.mesh.positions;
    mesh->normals = primitive.mesh.normals;
    mesh->uvs = primitive.mesh.uvs;
    mesh->indices = primitive.mesh.indices;
    mesh->RecalculateBounds();
    auto* filter = object.GetComponent<MeshFilter>();
    (filter ? filter : object.AddComponent<MeshFilter>())->sharedMesh = mesh;
    auto* renderer = object.GetComponent<MeshRenderer>();
    if (!renderer)
        renderer = object.AddComponent<MeshRenderer>();
    bool known = primitive.material >= 0 && primitive.material < static_cast<int>(materials.size());
    renderer->SetSharedMaterial(known ? materials[static_cast<size_t>(primitive.material)] : fallback);
}

// A child that a prefab declared under the node's parent with the node's name
// becomes the node, so the behaviours written on it sit on the part.
SceneObject* DeclaredPart(const SceneObject& under, const std::string& name,
                          const std::vector<SceneObject*>& taken) {
    for (const auto& child : under.Children()) {
        if (child->Name() == name && std::find(taken.begin(), taken.end(), child.get()) == taken.end())
            return child.get();
    }
    return nullptr;
}

} // namespace

SceneObject* InstantiateModel(const ModelData& model, Scene& scene, SceneObject* parent,
                              const std::string& name) {
    SceneObject* root = scene.CreateObject(name, parent);
    InstantiateModelNodes(model, scene, *root);
    return root;
}

std::vector<SceneObject*> InstantiateModelNodes(const ModelData& model, Scene& scene, SceneObject& parent) {
    const std::string& name = parent.Name();
    std::vector<std::shared_ptr<Material>> materials;
    for (const ModelMaterial& m : model.materials)
        materials.push_back(MakeMaterial(model, m, name));
    auto fallback = std::make_shared<Material>();
    fallback->SetColor("_Color", Color::White());

    std::vector<SceneObject*> objects(model.nodes.size(), nullptr);
    // Parents are made before their children: walk from the roots.
    std::vector<std::pair<int, SceneObject*>> pending;
    for (auto it = model.roots.rbegin(); it != model.roots.rend(); ++it)
        pending.emplace_back(*it, &parent);
    while (!pending.empty()) {
        auto [index, under] = pending.back();
        pending.pop_back();
        const ModelNode& node = model.nodes[static_cast<size_t>(index)];
        SceneObject* object = DeclaredPart(*under, node.name, objects);
        if (!object)
            object = scene.CreateObject(node.name, under);
        objects[static_cast<size_t>(index)] = object;
        Transform& t = object->GetTransform();
        t.SetLocalPosition(node.position);
        t.SetLocalRotation(node.rotation);
        t.SetLocalScale(node.scale);
        if (node.mesh >= 0) {
            const ModelMesh& mesh = model.meshes[static_cast<size_t>(node.mesh)];
            for (size_t p = 0; p < mesh.primitives.size(); ++p) {
                SceneObject* holder =
                    p == 0 ? object : scene.CreateObject(node.name + "_" + std::to_string(p), object);
                AttachPrimitive(*holder, mesh.primitives[p], mesh.name, materials, fallback);
            }
        }
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            pending.emplace_back(*it, object);
    }
    return objects;
}
