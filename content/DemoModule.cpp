#include "content/DemoModule.h"

#include "content/ModelBuilder.h"

#include <cmath>
#include <numbers>

namespace {

// The AR module: a heart with its four chambers and the aorta, beating at 75 per minute.
std::string BuildHeart() {
    ModelBuilder model;
    int atrium = model.AddMaterial({"AtriumMaterial", {0.80f, 0.25f, 0.30f, 1.0f}});
    int ventricle = model.AddMaterial({"VentricleMaterial", {0.62f, 0.08f, 0.12f, 1.0f}});
    int aorta = model.AddMaterial({"AortaMaterial", {0.86f, 0.47f, 0.45f, 1.0f}, 0.0f, 0.4f});

    int atriumMesh =
        model.AddMesh("AtriumMesh", ProceduralMesh::Ellipsoid(0.26f, 0.22f, 0.24f, 16, 24), atrium);
    int ventricleMesh =
        model.AddMesh("VentricleMesh", ProceduralMesh::Ellipsoid(0.30f, 0.46f, 0.30f, 20, 28), ventricle);
    int aortaMesh = model.AddMesh("AortaMesh", ProceduralMesh::Cylinder(0.09f, 0.55f, 20), aorta);

    int root = model.AddNode({"HumanHeart"});
    model.AddNode({"RightAtrium", root, atriumMesh, {-0.24f, 0.36f, 0.0f}});
    model.AddNode({"LeftAtrium", root, atriumMesh, {0.24f, 0.38f, -0.04f}});
    int rightVentricle = model.AddNode({"RightVentricle", root, ventricleMesh, {-0.18f, -0.22f, 0.02f}});
    int leftVentricle = model.AddNode({"LeftVentricle", root, ventricleMesh, {0.18f, -0.26f, -0.02f}});
    model.AddNode({"Aorta", root, aortaMesh, {0.06f, 0.72f, 0.0f}, {0.0f, 0.0f, -0.1305f, 0.9914f}});

    // One beat in 0.8 s: the whole heart swells, the ventricles squeeze just after.
    model.AddAnimation("Beat", {{root,
                                 "scale",
                                 {0.0f, 0.1f, 0.25f, 0.8f},
                                 {1, 1, 1, 1.06f, 1.06f, 1.06f, 0.98f, 0.98f, 0.98f, 1, 1, 1}},
                                {rightVentricle,
                                 "scale",
                                 {0.0f, 0.2f, 0.35f, 0.8f},
                                 {1, 1, 1, 0.92f, 0.95f, 0.92f, 1.03f, 1.02f, 1.03f, 1, 1, 1}},
                                {leftVentricle,
                                 "scale",
                                 {0.0f, 0.2f, 0.35f, 0.8f},
                                 {1, 1, 1, 0.92f, 0.95f, 0.92f, 1.03f, 1.02f, 1.03f, 1, 1, 1}}});
    return model.ToGlb();
}

struct Planet {
    const char* name;
    float radius;
    float distance;
    int turns; // orbits in one 24 s loop
    std::array<float, 4> colour;
};

// The 3D module: the Sun and the eight planets on their orbits (sizes and distances
// squeezed to fit a table top).
std::string BuildSolarSystem() {
    const Planet planets[] = {
        {"Mercury", 0.05f, 0.8f, 8, {0.62f, 0.58f, 0.55f, 1}},
        {"Venus", 0.09f, 1.1f, 5, {0.90f, 0.76f, 0.45f, 1}},
        {"Earth", 0.10f, 1.45f, 4, {0.20f, 0.45f, 0.85f, 1}},
        {"Mars", 0.07f, 1.8f, 3, {0.80f, 0.35f, 0.20f, 1}},
        {"Jupiter", 0.28f, 2.5f, 2, {0.82f, 0.66f, 0.50f, 1}},
        {"Saturn", 0.24f, 3.2f, 1, {0.88f, 0.80f, 0.58f, 1}},
        {"Uranus", 0.16f, 3.8f, 1, {0.55f, 0.82f, 0.88f, 1}},
        {"Neptune", 0.15f, 4.3f, 1, {0.30f, 0.42f, 0.90f, 1}},
    };
    ModelBuilder model;
    int sunMaterial =
        model.AddMaterial({"SunMaterial", {1.0f, 0.85f, 0.25f, 1.0f}, 0.0f, 1.0f, {1.0f, 0.7f, 0.1f}});
    int root = model.AddNode({"SolarSystem"});
    model.AddNode(
        {"Sun", root, model.AddMesh("SunMesh", ProceduralMesh::Sphere(0.45f, 24, 32), sunMaterial)});

    std::vector<ModelBuilder::Channel> orbits;
    const float loop = 24.0f;
    for (const Planet& planet : planets) {
        int material = model.AddMaterial({std::string(planet.name) + "Material", planet.colour});
        int mesh = model.AddMesh(std::string(planet.name) + "Mesh",
                                 ProceduralMesh::Sphere(planet.radius, 16, 24), material);
        int orbit = model.AddNode({std::string(planet.name) + "Orbit", root});
        model.AddNode({planet.name, orbit, mesh, {planet.distance, 0.0f, 0.0f}});
        // Quarter turns, so that each step between keys is the short way round.
        ModelBuilder::Channel channel{orbit, "rotation", {}, {}};
        const int keys = planet.turns * 4;
        for (int k = 0; k <= keys; ++k) {
            float angle = std::numbers::pi_v<float> / 2.0f * static_cast<float>(k);
            channel.times.push_back(loop * static_cast<float>(k) / static_cast<float>(keys));
            channel.values.insert(channel.values.end(),
                                  {0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f)});
        }
        orbits.push_back(std::move(channel));
    }
    model.AddAnimation("Orbit", std::move(orbits));
    return model.ToGlb();
}

PngImage DrawHeartThumbnail() {
    PngImage image(128, 128, 0xF4EDE4FFu);
    image.FillCircle(50, 48, 24, 0xCC404CFFu);
    image.FillCircle(78, 48, 24, 0xCC404CFFu);
    image.FillCircle(56, 78, 30, 0x9E141FFFu);
    image.FillCircle(74, 80, 28, 0x9E141FFFu);
    image.FillRect(60, 14, 12, 26, 0xDB7873FFu);
    return image;
}

PngImage DrawSolarSystemThumbnail() {
    PngImage image(128, 128, 0x0B1026FFu);
    image.FillCircle(64, 64, 18, 0xFFD940FFu);
    image.FillCircle(98, 58, 6, 0x3373D9FFu);
    image.FillCircle(30, 80, 9, 0xD1A880FFu);
    image.FillCircle(84, 100, 4, 0xCC5933FFu);
    image.FillCircle(40, 30, 7, 0xE0CC94FFu);
    return image;
}

} // namespace

std::vector<DemoModule> DemoModule::All() {
    return {
        {"human_heart",
         "human_heart",
         {{"HumanHeart", "prefabs/HumanHeart.json"}},
         "models/human_heart.glb",
         BuildHeart,
         "thumbnails/HumanHeart.png",
         DrawHeartThumbnail},
        {"solar_system",
         "solar_system",
         {{"SolarSystem", "prefabs/SolarSystem.json"}},
         "models/solar_system.glb",
         BuildSolarSystem,
         "thumbnails/SolarSystem.png",
         DrawSolarSystemThumbnail},
    };
}
