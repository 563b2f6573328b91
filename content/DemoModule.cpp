#include "content/DemoModule.h"

#include "content/ModelBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>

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

// The quaternion of a turn by `degrees` about one axis (0: x, 1: y, 2: z).
std::array<float, 4> Turn(int axis, float degrees) {
    const float half = degrees * std::numbers::pi_v<float> / 360.0f;
    std::array<float, 4> q = {0.0f, 0.0f, 0.0f, std::cos(half)};
    q[static_cast<std::size_t>(axis)] = std::sin(half);
    return q;
}

// A swing of one node about one axis: out to +degrees, back, out to -degrees, back.
ModelBuilder::Channel Swing(int node, int axis, float degrees, float period) {
    ModelBuilder::Channel channel{node, "rotation", {}, {}};
    const float angles[] = {0.0f, degrees, 0.0f, -degrees, 0.0f};
    for (int k = 0; k < 5; ++k) {
        channel.times.push_back(period * static_cast<float>(k) / 4.0f);
        const std::array<float, 4> q = Turn(axis, angles[k]);
        channel.values.insert(channel.values.end(), q.begin(), q.end());
    }
    return channel;
}

// A node swelling evenly by `factor` and back in one period.
ModelBuilder::Channel Pulse(int node, float factor, float period) {
    return {node, "scale", {0.0f, period / 2.0f, period}, {1, 1, 1, factor, factor, factor, 1, 1, 1}};
}

// A full turn about the vertical axis in quarter turns, so each step is the short way round.
ModelBuilder::Channel Spin(int node, float period) {
    ModelBuilder::Channel channel{node, "rotation", {}, {}};
    for (int k = 0; k <= 4; ++k) {
        channel.times.push_back(period * static_cast<float>(k) / 4.0f);
        const std::array<float, 4> q = Turn(1, 90.0f * static_cast<float>(k));
        channel.values.insert(channel.values.end(), q.begin(), q.end());
    }
    return channel;
}

// A 3D module: a plant cell with its wall, vacuole, nucleus and chloroplasts, slowly turning.
std::string BuildPlantCell() {
    ModelBuilder model;
    int wall = model.AddMaterial({"CellWallMaterial", {0.45f, 0.75f, 0.35f, 0.35f}});
    int vacuole = model.AddMaterial({"VacuoleMaterial", {0.70f, 0.85f, 0.95f, 1.0f}});
    int nucleus = model.AddMaterial({"NucleusMaterial", {0.55f, 0.35f, 0.70f, 1.0f}});
    int chloroplast = model.AddMaterial({"ChloroplastMaterial", {0.15f, 0.55f, 0.15f, 1.0f}});
    int chloroplastMesh =
        model.AddMesh("ChloroplastMesh", ProceduralMesh::Ellipsoid(0.12f, 0.06f, 0.07f, 8, 12), chloroplast);

    // Authored in the exploded pose the module opens in; its prefab assembles it.
    int root = model.AddNode({"PlantCell"});
    int cellWall = model.AddNode({"CellWall",
                                  root,
                                  model.AddMesh("CellWallMesh", ProceduralMesh::Box(1.2f, 0.8f, 0.8f), wall),
                                  {0.0f, 0.0f, 0.9f},
                                  {0.0f, 0.0f, 0.0f, 1.0f},
                                  {1.3f, 1.3f, 1.3f}});
    model.AddNode(
        {"Vacuole",
         root,
         model.AddMesh("VacuoleMesh", ProceduralMesh::Ellipsoid(0.32f, 0.24f, 0.24f, 12, 16), vacuole),
         {0.15f, 0.0f, -0.9f}});
    int nucleusNode =
        model.AddNode({"Nucleus",
                       root,
                       model.AddMesh("NucleusMesh", ProceduralMesh::Sphere(0.14f, 10, 14), nucleus),
                       {-0.9f, 0.6f, 0.05f}});
    int chloroplast1 = model.AddNode({"Chloroplast1", root, chloroplastMesh, {-0.9f, -0.7f, 0.5f}});
    int chloroplast2 =
        model.AddNode({"Chloroplast2", root, chloroplastMesh, {0.95f, 0.75f, -0.5f}, Turn(2, 30.0f)});
    int chloroplast3 =
        model.AddNode({"Chloroplast3", root, chloroplastMesh, {0.3f, -0.85f, -0.6f}, Turn(2, -20.0f)});
    model.AddAnimation("Spin", {Spin(root, 16.0f)});
    // The narrated steps' highlights: the part a step speaks of swells and settles, in 2 s.
    model.AddAnimation(
        "WallPulse",
        {{cellWall, "scale", {0.0f, 1.0f, 2.0f}, {1.3f, 1.3f, 1.3f, 1.4f, 1.4f, 1.4f, 1.3f, 1.3f, 1.3f}}});
    model.AddAnimation("ChloroplastPulse", {Pulse(chloroplast1, 1.4f, 2.0f), Pulse(chloroplast2, 1.4f, 2.0f),
                                            Pulse(chloroplast3, 1.4f, 2.0f)});
    model.AddAnimation("NucleusPulse", {Pulse(nucleusNode, 1.4f, 2.0f)});
    return model.ToGlb();
}

// A 3D module: the ten organs and glands of the digestive system for the quiz, each with a
// see-through glow around it that the quiz shows when the organ is tapped, and a piece of food
// that travels the tract; the stomach churns.
std::string BuildDigestiveSystem() {
    struct Organ {
        const char* name;
        ProceduralMesh mesh;
        std::array<float, 3> at;
        std::array<float, 4> turn;
        int material;
    };
    ModelBuilder model;
    int tract = model.AddMaterial({"TractMaterial", {0.88f, 0.55f, 0.50f, 1.0f}});
    int liver = model.AddMaterial({"LiverMaterial", {0.50f, 0.16f, 0.14f, 1.0f}});
    int gland = model.AddMaterial({"GlandMaterial", {0.93f, 0.78f, 0.45f, 1.0f}});
    int bile = model.AddMaterial({"GallBladderMaterial", {0.45f, 0.62f, 0.30f, 1.0f}});
    int lips = model.AddMaterial({"MouthMaterial", {0.85f, 0.35f, 0.40f, 1.0f}});
    int glow =
        model.AddMaterial({"GlowMaterial", {1.0f, 0.85f, 0.30f, 0.35f}, 0.0f, 1.0f, {0.5f, 0.4f, 0.1f}});
    // Blended, so that its fader can fade it out at the end of the tract.
    int food = model.AddMaterial({"FoodMaterial", {0.95f, 0.75f, 0.30f, 0.98f}});
    const std::array<float, 4> none = {0.0f, 0.0f, 0.0f, 1.0f};
    const Organ organs[] = {
        {"Mouth", ProceduralMesh::Ellipsoid(0.11f, 0.045f, 0.07f, 10, 14), {0.0f, 1.0f, 0.04f}, none, lips},
        {"SalivaryGland",
         ProceduralMesh::Ellipsoid(0.055f, 0.045f, 0.045f, 8, 12),
         {0.2f, 0.95f, 0.0f},
         none,
         gland},
        {"Oesophagus", ProceduralMesh::Cylinder(0.035f, 0.42f, 12), {0.0f, 0.72f, 0.0f}, none, tract},
        {"Stomach",
         ProceduralMesh::Ellipsoid(0.16f, 0.12f, 0.11f, 12, 16),
         {0.2f, 0.38f, 0.0f},
         Turn(2, -25.0f),
         tract},
        {"Liver", ProceduralMesh::Ellipsoid(0.22f, 0.11f, 0.13f, 12, 16), {-0.2f, 0.42f, 0.0f}, none, liver},
        {"GallBladder",
         ProceduralMesh::Ellipsoid(0.045f, 0.06f, 0.045f, 8, 12),
         {-0.12f, 0.26f, 0.08f},
         none,
         bile},
        {"Pancreas",
         ProceduralMesh::Ellipsoid(0.16f, 0.035f, 0.045f, 8, 14),
         {0.1f, 0.18f, -0.02f},
         none,
         gland},
        {"SmallIntestine",
         ProceduralMesh::Ellipsoid(0.2f, 0.14f, 0.1f, 12, 16),
         {0.0f, -0.04f, 0.0f},
         none,
         tract},
        {"LargeIntestine",
         ProceduralMesh::Cylinder(0.06f, 0.56f, 12),
         {0.0f, -0.27f, 0.0f},
         Turn(2, 90.0f),
         tract},
        // The rectum's part carries the name the quiz asks for.
        {"Ractum", ProceduralMesh::Cylinder(0.04f, 0.2f, 12), {0.0f, -0.45f, 0.0f}, none, tract},
    };
    // Raised a little, so that the rectum stays clear of the stage's bottom buttons.
    int root = model.AddNode({"DigestiveSystem", -1, -1, {0.0f, 0.1f, 0.0f}});
    int stomach = -1;
    for (const Organ& organ : organs) {
        int mesh = model.AddMesh(std::string(organ.name) + "Mesh", organ.mesh, organ.material);
        int node = model.AddNode({organ.name, root, mesh, organ.at, organ.turn});
        model.AddNode({std::string(organ.name) + "Glow",
                       node,
                       model.AddMesh(std::string(organ.name) + "GlowMesh", organ.mesh, glow),
                       {0.0f, 0.0f, 0.0f},
                       none,
                       {1.25f, 1.25f, 1.25f}});
        if (std::string(organ.name) == "Stomach")
            stomach = node;
    }
    model.AddNode({"Food",
                   root,
                   model.AddMesh("FoodMesh", ProceduralMesh::Ellipsoid(0.04f, 0.03f, 0.035f, 8, 10), food),
                   {0.0f, 1.0f, 0.1f}});
    model.AddAnimation("Churn", {Pulse(stomach, 1.08f, 2.0f)});
    return model.ToGlb();
}

// An AR module: the eye with its lens and optic nerve, the pupil widening and narrowing.
std::string BuildHumanEye() {
    ModelBuilder model;
    int sclera = model.AddMaterial({"ScleraMaterial", {0.95f, 0.94f, 0.90f, 1.0f}});
    int iris = model.AddMaterial({"IrisMaterial", {0.25f, 0.45f, 0.65f, 1.0f}});
    int dark = model.AddMaterial({"PupilMaterial", {0.03f, 0.03f, 0.03f, 1.0f}});
    int nerve = model.AddMaterial({"NerveMaterial", {0.95f, 0.85f, 0.55f, 1.0f}});
    int root = model.AddNode({"HumanEye"});
    model.AddNode(
        {"Eyeball", root, model.AddMesh("EyeballMesh", ProceduralMesh::Sphere(0.5f, 16, 24), sclera)});
    // The iris and pupil face forward (+z): thin cylinders turned onto the z axis.
    model.AddNode({"Iris",
                   root,
                   model.AddMesh("IrisMesh", ProceduralMesh::Cylinder(0.2f, 0.02f, 24), iris),
                   {0.0f, 0.0f, 0.49f},
                   Turn(0, 90.0f)});
    int pupil = model.AddNode({"Pupil",
                               root,
                               model.AddMesh("PupilMesh", ProceduralMesh::Cylinder(0.08f, 0.03f, 20), dark),
                               {0.0f, 0.0f, 0.5f},
                               Turn(0, 90.0f)});
    model.AddNode({"Lens",
                   root,
                   model.AddMesh("LensMesh", ProceduralMesh::Ellipsoid(0.16f, 0.16f, 0.07f, 10, 16), iris),
                   {0.0f, 0.0f, 0.38f}});
    model.AddNode({"OpticNerve",
                   root,
                   model.AddMesh("OpticNerveMesh", ProceduralMesh::Cylinder(0.07f, 0.5f, 12), nerve),
                   {0.0f, 0.0f, -0.65f},
                   Turn(0, 90.0f)});
    model.AddAnimation("Dilate", {{pupil, "scale", {0.0f, 1.5f, 3.0f}, {1, 1, 1, 1.8f, 1, 1.8f, 1, 1, 1}}});
    // The labelling activity's drop targets, a second root the prefab keeps hidden until the
    // activity opens: one glowing pin per part, each with a material of its own, since a pin's
    // glow says whether the card over it is right.
    const struct {
        const char* part;
        std::array<float, 3> at;
    } pins[] = {
        {"Lens", {0.0f, 0.05f, 0.62f}}, {"Iris", {-0.3f, 0.1f, 0.45f}}, {"OpticNerve", {0.0f, 0.0f, -0.95f}}};
    int pinRoot = model.AddNode({"Pins"});
    for (const auto& pin : pins) {
        const std::string part = pin.part;
        int material = model.AddMaterial(
            {part + "PinMaterial", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 0.5f, {1.0f, 0.9216f, 0.0157f}});
        model.AddNode({part, pinRoot,
                       model.AddMesh(part + "PinMesh", ProceduralMesh::Sphere(0.08f, 10, 14), material),
                       pin.at});
    }
    return model.ToGlb();
}

// A 3D module: a simplified skeleton that waves its right arm.
std::string BuildSkeleton() {
    ModelBuilder model;
    int bone = model.AddMaterial({"BoneMaterial", {0.93f, 0.90f, 0.82f, 1.0f}});
    int joint = model.AddMaterial({"JointMaterial", {0.75f, 0.70f, 0.62f, 1.0f}});
    int limb = model.AddMesh("LimbMesh", ProceduralMesh::Cylinder(0.045f, 0.7f, 10), bone);
    // Smaller and centred on its middle rather than standing on its feet, so the 3D stage shows it
    // whole between the top bar and the material buttons.
    int root = model.AddNode({"Skeleton", -1, -1, {0, 0, 0}, {0, 0, 0, 1}, {0.75f, 0.75f, 0.75f}});
    const float y = -0.35f;
    model.AddNode({"Skull",
                   root,
                   model.AddMesh("SkullMesh", ProceduralMesh::Ellipsoid(0.16f, 0.2f, 0.18f, 12, 16), bone),
                   {0.0f, y + 1.6f, 0.0f}});
    model.AddNode({"Spine",
                   root,
                   model.AddMesh("SpineMesh", ProceduralMesh::Cylinder(0.04f, 0.75f, 10), joint),
                   {0.0f, y + 1.0f, -0.05f}});
    model.AddNode({"Ribcage",
                   root,
                   model.AddMesh("RibcageMesh", ProceduralMesh::Ellipsoid(0.24f, 0.28f, 0.16f, 12, 16), bone),
                   {0.0f, y + 1.15f, 0.0f}});
    model.AddNode({"Pelvis",
                   root,
                   model.AddMesh("PelvisMesh", ProceduralMesh::Box(0.4f, 0.16f, 0.18f), bone),
                   {0.0f, y + 0.62f, 0.0f}});
    model.AddNode({"LeftArm", root, limb, {-0.32f, y + 1.05f, 0.0f}});
    // The right arm hangs from its shoulder, so that its swing turns about the shoulder.
    int shoulder = model.AddNode({"RightShoulder", root, -1, {0.32f, y + 1.38f, 0.0f}});
    model.AddNode({"RightArm", shoulder, limb, {0.0f, -0.33f, 0.0f}});
    model.AddNode({"LeftLeg", root, limb, {-0.12f, y + 0.2f, 0.0f}});
    model.AddNode({"RightLeg", root, limb, {0.12f, y + 0.2f, 0.0f}});
    model.AddAnimation("Wave", {Swing(shoulder, 2, 40.0f, 2.0f)});
    return model.ToGlb();
}

// The launch lesson: a rocket with two side boosters and a payload fairing on its pad, and the
// small Earth that its payload circles once in orbit. The lesson's behaviours move it (no clip).
std::string BuildRocketLaunch() {
    ModelBuilder model;
    int hull = model.AddMaterial({"HullMaterial", {0.92f, 0.92f, 0.95f, 1.0f}, 0.6f, 0.3f});
    int trim = model.AddMaterial({"TrimMaterial", {0.85f, 0.15f, 0.12f, 1.0f}});
    int booster = model.AddMaterial({"BoosterMaterial", {0.80f, 0.80f, 0.84f, 1.0f}, 0.4f, 0.4f});
    int pad = model.AddMaterial({"PadMaterial", {0.35f, 0.35f, 0.38f, 1.0f}});
    int earth = model.AddMaterial({"OrbitEarthMaterial", {0.20f, 0.45f, 0.85f, 1.0f}});
    int panel = model.AddMaterial({"PanelMaterial", {0.15f, 0.25f, 0.55f, 1.0f}, 0.3f, 0.3f});
    int root = model.AddNode({"RocketLaunch"});
    model.AddNode(
        {"LaunchPad", root, model.AddMesh("LaunchPadMesh", ProceduralMesh::Box(0.8f, 0.08f, 0.8f), pad)});
    int rocket = model.AddNode({"Rocket", root, -1, {0.0f, 0.04f, 0.0f}});
    model.AddNode({"Body",
                   rocket,
                   model.AddMesh("BodyMesh", ProceduralMesh::Cylinder(0.1f, 0.8f, 16), hull),
                   {0.0f, 0.5f, 0.0f}});
    model.AddNode({"NoseCone",
                   rocket,
                   model.AddMesh("NoseConeMesh", ProceduralMesh::Ellipsoid(0.1f, 0.2f, 0.1f, 10, 16), trim),
                   {0.0f, 0.9f, 0.0f}});
    int fin = model.AddMesh("FinMesh", ProceduralMesh::Box(0.34f, 0.18f, 0.02f), trim);
    model.AddNode({"FinA", rocket, fin, {0.0f, 0.18f, 0.0f}});
    model.AddNode({"FinB", rocket, fin, {0.0f, 0.18f, 0.0f}, Turn(1, 90.0f)});
    int boosterMesh = model.AddMesh("BoosterMesh", ProceduralMesh::Cylinder(0.05f, 0.5f, 12), booster);
    int tipMesh =
        model.AddMesh("BoosterTipMesh", ProceduralMesh::Ellipsoid(0.05f, 0.09f, 0.05f, 8, 12), trim);
    for (const auto& [name, x] : {std::pair{"BoosterLeft", -0.15f}, std::pair{"BoosterRight", 0.15f}}) {
        int side = model.AddNode({name, rocket, boosterMesh, {x, 0.3f, 0.0f}});
        model.AddNode({std::string(name) + "Tip", side, tipMesh, {0.0f, 0.27f, 0.0f}});
    }
    // Shown once the payload is in orbit: the satellite circles this Earth.
    int orbit = model.AddNode({"OrbitView", root, -1, {0.0f, 0.6f, 0.0f}});
    model.AddNode(
        {"OrbitEarth", orbit, model.AddMesh("OrbitEarthMesh", ProceduralMesh::Sphere(0.16f, 16, 24), earth)});
    int satellite =
        model.AddNode({"Satellite",
                       orbit,
                       model.AddMesh("SatelliteMesh", ProceduralMesh::Box(0.06f, 0.06f, 0.06f), hull),
                       {0.4f, 0.0f, 0.0f}});
    int panels =
        model.AddNode({"SolarPanels", satellite,
                       model.AddMesh("SolarPanelsMesh", ProceduralMesh::Box(0.2f, 0.01f, 0.05f), panel)});
    // The panels keep turning to the Sun: a full turn about their long axis in 8 s.
    ModelBuilder::Channel turn{panels, "rotation", {}, {}};
    for (int k = 0; k <= 4; ++k) {
        turn.times.push_back(2.0f * static_cast<float>(k));
        const std::array<float, 4> q = Turn(0, 90.0f * static_cast<float>(k));
        turn.values.insert(turn.values.end(), q.begin(), q.end());
    }
    model.AddAnimation("PanelsTurn", {std::move(turn)});
    return model.ToGlb();
}

// A quarter turn at a time about the z axis, from `fromDegrees` for `turns` full turns in
// `period` seconds each: the short way round between keys.
ModelBuilder::Channel Circle(int node, float fromDegrees, int turns, float period) {
    ModelBuilder::Channel channel{node, "rotation", {}, {}};
    const int keys = turns * 4;
    for (int k = 0; k <= keys; ++k) {
        channel.times.push_back(period * static_cast<float>(k) / 4.0f);
        const std::array<float, 4> q = Turn(2, fromDegrees + 90.0f * static_cast<float>(k));
        channel.values.insert(channel.values.end(), q.begin(), q.end());
    }
    return channel;
}

// The lunar mission lesson, in two moments: the transfer (the craft circling the Earth, switched
// onto the path to the Moon inside the marked zone) and the landing (the lander over the Moon's
// surface, the rover inside it).
std::string BuildMoonLander() {
    ModelBuilder model;
    int earthMaterial = model.AddMaterial({"EarthMaterial", {0.20f, 0.45f, 0.85f, 1.0f}});
    int moonMaterial = model.AddMaterial({"MoonMaterial", {0.70f, 0.70f, 0.72f, 1.0f}});
    int gold = model.AddMaterial({"FoilMaterial", {0.90f, 0.72f, 0.25f, 1.0f}, 0.8f, 0.35f});
    int zone =
        model.AddMaterial({"ZoneMaterial", {0.12f, 0.64f, 0.39f, 0.4f}, 0.0f, 0.6f, {0.05f, 0.35f, 0.2f}});
    int surface = model.AddMaterial({"SurfaceMaterial", {0.55f, 0.55f, 0.58f, 1.0f}});
    int site = model.AddMaterial({"SiteMaterial", {0.68f, 0.68f, 0.70f, 1.0f}});
    int marker =
        model.AddMaterial({"MarkerMaterial", {1.0f, 0.69f, 0.13f, 1.0f}, 0.0f, 0.6f, {0.6f, 0.4f, 0.05f}});
    int roverMaterial = model.AddMaterial({"RoverMaterial", {0.85f, 0.85f, 0.88f, 1.0f}, 0.5f, 0.4f});

    int root = model.AddNode({"MoonLander"});
    int transfer = model.AddNode({"Transfer", root});
    const std::array<float, 3> earthAt = {-0.9f, 0.7f, 0.0f};
    model.AddNode({"Earth", transfer,
                   model.AddMesh("EarthMesh", ProceduralMesh::Sphere(0.35f, 16, 24), earthMaterial),
                   earthAt});
    model.AddNode({"Moon",
                   transfer,
                   model.AddMesh("MoonMesh", ProceduralMesh::Sphere(0.18f, 12, 16), moonMaterial),
                   {1.1f, 1.0f, 0.0f}});
    int craftOrbit = model.AddNode({"CraftOrbit", transfer, -1, earthAt, Turn(2, 180.0f)});
    int craft =
        model.AddNode({"Chandrayaan",
                       craftOrbit,
                       model.AddMesh("ChandrayaanMesh", ProceduralMesh::Box(0.08f, 0.08f, 0.08f), gold),
                       {0.55f, 0.0f, 0.0f}});
    // The zone on the orbit where the switch works, on the Moon's side of the Earth.
    model.AddNode({"PathZoneMarker",
                   transfer,
                   model.AddMesh("PathZoneMesh", ProceduralMesh::Sphere(0.1f, 10, 14), zone),
                   {earthAt[0] + 0.55f, earthAt[1], 0.0f}});

    // Raised so that the surface clears the controls along the bottom of the screen.
    int landing = model.AddNode({"Landing", root, -1, {0.0f, 0.25f, 0.0f}});
    model.AddNode({"MoonSurface",
                   landing,
                   model.AddMesh("MoonSurfaceMesh", ProceduralMesh::Box(3.4f, 0.1f, 1.6f), surface),
                   {0.0f, -0.6f, 0.0f}});
    model.AddNode({"LandingSite",
                   landing,
                   model.AddMesh("LandingSiteMesh", ProceduralMesh::Cylinder(0.45f, 0.01f, 32), site),
                   {0.0f, -0.548f, 0.0f}});
    model.AddNode({"LandingMarker",
                   landing,
                   model.AddMesh("LandingMarkerMesh", ProceduralMesh::Cylinder(0.12f, 0.012f, 24), marker),
                   {0.0f, -0.545f, 0.0f}});
    int lander = model.AddNode({"Lander", landing, -1, {0.0f, 1.3f, 0.0f}});
    model.AddNode({"LanderBody", lander,
                   model.AddMesh("LanderBodyMesh", ProceduralMesh::Box(0.16f, 0.1f, 0.16f), gold)});
    int leg = model.AddMesh("LegMesh", ProceduralMesh::Cylinder(0.008f, 0.1f, 6), roverMaterial);
    for (const auto& [name, x, z] : {std::tuple{"LegA", -0.08f, -0.08f}, std::tuple{"LegB", 0.08f, -0.08f},
                                     std::tuple{"LegC", -0.08f, 0.08f}, std::tuple{"LegD", 0.08f, 0.08f}})
        model.AddNode({name, lander, leg, {x, -0.08f, z}});
    // The rover waits inside the lander; at a soft landing it rolls down and out.
    int rover =
        model.AddNode({"Rover",
                       lander,
                       model.AddMesh("RoverMesh", ProceduralMesh::Box(0.07f, 0.035f, 0.05f), roverMaterial),
                       {0.0f, 0.0f, 0.0f}});

    model.AddAnimation("EarthOrbit", {Circle(craftOrbit, 180.0f, 1, 8.0f),
                                      {craft, "translation", {0.0f, 8.0f}, {0.55f, 0, 0, 0.55f, 0, 0}}});
    // From the zone to the Moon's side, the orbit held where the zone is.
    model.AddAnimation("MoonTransfer", {{craftOrbit, "rotation", {0.0f, 6.0f}, {0, 0, 0, 1, 0, 0, 0, 1}},
                                        {craft,
                                         "translation",
                                         {0.0f, 2.0f, 4.0f, 6.0f},
                                         {0.55f, 0, 0, 1.0f, 0.45f, 0, 1.5f, 0.5f, 0, 1.76f, 0.3f, 0}}});
    model.AddAnimation(
        "RoverDriveOut",
        {{rover, "translation", {0.0f, 0.5f, 2.5f}, {0, 0, 0, 0, -0.11f, 0, 0.32f, -0.11f, 0}}});
    return model.ToGlb();
}

// A 3D module: a bob on a string swinging from a stand (one swing in 2 s).
std::string BuildSimplePendulum() {
    ModelBuilder model;
    int frame = model.AddMaterial({"StandMaterial", {0.45f, 0.30f, 0.18f, 1.0f}});
    int metal = model.AddMaterial({"BobMaterial", {0.75f, 0.75f, 0.78f, 1.0f}, 0.9f, 0.25f});
    int root = model.AddNode({"SimplePendulum"});
    model.AddNode({"Base", root, model.AddMesh("BaseMesh", ProceduralMesh::Box(0.7f, 0.05f, 0.4f), frame)});
    model.AddNode({"Stand",
                   root,
                   model.AddMesh("StandMesh", ProceduralMesh::Cylinder(0.025f, 1.2f, 10), frame),
                   {-0.3f, 0.6f, 0.0f}});
    model.AddNode({"Beam",
                   root,
                   model.AddMesh("BeamMesh", ProceduralMesh::Box(0.4f, 0.04f, 0.04f), frame),
                   {-0.12f, 1.2f, 0.0f}});
    int pivot = model.AddNode({"Pivot",
                               root,
                               model.AddMesh("PivotMesh", ProceduralMesh::Sphere(0.03f, 6, 8), metal),
                               {0.05f, 1.18f, 0.0f}});
    model.AddNode({"String",
                   pivot,
                   model.AddMesh("StringMesh", ProceduralMesh::Cylinder(0.004f, 0.8f, 6), metal),
                   {0.0f, -0.4f, 0.0f}});
    model.AddNode({"Bob",
                   pivot,
                   model.AddMesh("BobMesh", ProceduralMesh::Sphere(0.07f, 10, 14), metal),
                   {0.0f, -0.8f, 0.0f}});
    model.AddAnimation("Swing", {Swing(pivot, 2, 20.0f, 2.0f)});
    return model.ToGlb();
}

// The AR challenge: a flowering plant whose parts are to be named, swaying gently.
std::string BuildPlantChallenge() {
    ModelBuilder model;
    int green = model.AddMaterial({"StemMaterial", {0.25f, 0.6f, 0.2f, 1.0f}});
    int petal = model.AddMaterial({"FlowerMaterial", {0.95f, 0.45f, 0.65f, 1.0f}});
    int soil = model.AddMaterial({"RootMaterial", {0.55f, 0.42f, 0.28f, 1.0f}});
    int root = model.AddNode({"PlantChallenge"});
    int plant = model.AddNode({"Plant", root});
    model.AddNode({"Stem",
                   plant,
                   model.AddMesh("StemMesh", ProceduralMesh::Cylinder(0.03f, 0.8f, 10), green),
                   {0.0f, 0.4f, 0.0f}});
    int leaf = model.AddMesh("LeafMesh", ProceduralMesh::Ellipsoid(0.14f, 0.02f, 0.06f, 8, 12), green);
    model.AddNode({"LeftLeaf", plant, leaf, {-0.14f, 0.35f, 0.0f}, Turn(2, 20.0f)});
    model.AddNode({"RightLeaf", plant, leaf, {0.14f, 0.5f, 0.0f}, Turn(2, -20.0f)});
    model.AddNode({"Flower",
                   plant,
                   model.AddMesh("FlowerMesh", ProceduralMesh::Sphere(0.1f, 10, 14), petal),
                   {0.0f, 0.85f, 0.0f}});
    model.AddNode({"Roots",
                   root,
                   model.AddMesh("RootsMesh", ProceduralMesh::Cylinder(0.015f, 0.25f, 8), soil),
                   {0.0f, -0.12f, 0.0f}});
    model.AddAnimation("Sway", {Swing(plant, 2, 6.0f, 4.0f)});
    // The drop targets of the card questions, roots of their own that the prefab keeps inside its
    // hidden questions: a glowing marker in front of each part a question offers, each with a
    // material of its own, since a marker's glow says whether the card over it belongs there.
    const struct {
        const char* part;
        std::array<float, 3> at;
    } parts[] = {{"Flower", {0.0f, 0.85f, -0.11f}},
                 {"Leaf", {0.15f, 0.5f, -0.07f}},
                 {"Stem", {0.0f, 0.2f, -0.04f}},
                 {"Roots", {0.0f, -0.12f, -0.04f}}};
    const std::vector<std::vector<std::string>> offered = {
        {"Leaf", "Stem", "Roots"},   {"Roots", "Flower", "Stem"}, {"Stem", "Flower", "Roots"},
        {"Flower", "Stem", "Roots"}, {"Roots", "Flower", "Stem"}, {"Leaf", "Stem", "Roots"},
        {"Stem", "Flower", "Roots"}};
    for (size_t q = 0; q < offered.size(); ++q) {
        const std::string question = "Question" + std::to_string(q + 1);
        int targets = model.AddNode({"Targets", model.AddNode({question})});
        for (const auto& part : parts) {
            if (std::ranges::find(offered[q], part.part) == offered[q].end())
                continue;
            const std::string name = question + part.part;
            int material = model.AddMaterial(
                {name + "Material", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 0.5f, {1.0f, 0.9216f, 0.0157f}});
            model.AddNode({"Answer", model.AddNode({part.part, targets}),
                           model.AddMesh(name + "Mesh", ProceduralMesh::Sphere(0.05f, 5, 8), material),
                           part.at});
        }
    }
    // The planting question: a seed and a pebble beside the plant, and the soil they go into.
    int planting = model.AddNode({"Question8"});
    int items = model.AddNode({"Items", planting});
    model.AddNode({"Seed",
                   items,
                   model.AddMesh("SeedMesh", ProceduralMesh::Ellipsoid(0.05f, 0.03f, 0.03f, 8, 12),
                                 model.AddMaterial({"SeedMaterial", {0.6f, 0.4f, 0.15f, 1.0f}})),
                   {0.45f, 0.6f, 0.0f}});
    model.AddNode({"Pebble",
                   items,
                   model.AddMesh("PebbleMesh", ProceduralMesh::Sphere(0.045f, 8, 12),
                                 model.AddMaterial({"PebbleMaterial", {0.55f, 0.55f, 0.58f, 1.0f}})),
                   {0.45f, 0.25f, 0.0f}});
    model.AddNode({"Question8",
                   planting,
                   model.AddMesh("SoilMesh", ProceduralMesh::Box(0.24f, 0.06f, 0.2f), soil),
                   {-0.35f, -0.15f, 0.0f}});
    return model.ToGlb();
}

// A 3D module: a bar of chocolate in four equal pieces for the fraction exercise, under a cloud
// that the module's cloud spawner copies.
std::string BuildFractions() {
    ModelBuilder model;
    int chocolate = model.AddMaterial({"ChocolateMaterial", {0.55f, 0.35f, 0.20f, 1.0f}});
    int cloud = model.AddMaterial({"CloudMaterial", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 0.9f});
    int root = model.AddNode({"Fractions"});
    int bar = model.AddNode({"Bar", root, -1, {0.0f, 0.1f, 0.0f}});
    int piece = model.AddMesh("PieceMesh", ProceduralMesh::Box(0.3f, 0.3f, 0.1f), chocolate);
    for (int i = 0; i < 4; ++i) {
        model.AddNode({"Piece" + std::to_string(i + 1),
                       bar,
                       piece,
                       {-0.48f + 0.32f * static_cast<float>(i), 0.0f, 0.0f}});
    }
    int puff = model.AddMesh("PuffMesh", ProceduralMesh::Sphere(0.12f, 8, 12), cloud);
    int body = model.AddNode(
        {"Cloud",
         root,
         model.AddMesh("CloudMesh", ProceduralMesh::Ellipsoid(0.26f, 0.09f, 0.1f, 8, 12), cloud),
         {0.0f, 0.75f, -0.8f}});
    model.AddNode({"Puff", body, puff, {0.06f, 0.06f, 0.0f}});
    model.AddAnimation("Bob",
                       {{bar, "translation", {0.0f, 2.0f, 4.0f}, {0, 0.1f, 0, 0, 0.14f, 0, 0, 0.1f, 0}}});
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

// A plain thumbnail: a background and a few shapes, enough to tell the modules apart.
struct Disc {
    float x, y, r;
    std::uint32_t rgba;
};
PngImage DrawDiscs(std::uint32_t background, std::vector<Disc> discs) {
    PngImage image(128, 128, background);
    for (const Disc& d : discs)
        image.FillCircle(d.x, d.y, d.r, d.rgba);
    return image;
}

PngImage DrawPlantCellThumbnail() {
    PngImage image(128, 128, 0xEAF4E4FFu);
    image.FillRect(20, 32, 88, 64, 0x74BF59FFu);
    image.FillCircle(72, 64, 20, 0xB3D9F2FFu);
    image.FillCircle(40, 56, 10, 0x8C59B3FFu);
    image.FillCircle(90, 84, 5, 0x268C26FFu);
    return image;
}
PngImage DrawDigestiveThumbnail() {
    PngImage image(128, 128, 0xFFF3E8FFu);
    image.FillRect(60, 10, 8, 34, 0xE08C80FFu);
    image.FillCircle(74, 52, 18, 0xE08C80FFu);
    image.FillCircle(46, 46, 16, 0x80291FFFu);
    image.FillCircle(64, 92, 24, 0xD97A6EFFu);
    return image;
}
PngImage DrawEyeThumbnail() {
    return DrawDiscs(0x1E2A38FFu,
                     {{64, 64, 40, 0xF2F0E6FFu}, {64, 64, 18, 0x4073A6FFu}, {64, 64, 7, 0x080808FFu}});
}
PngImage DrawSkeletonThumbnail() {
    PngImage image(128, 128, 0x2B2B36FFu);
    image.FillCircle(64, 24, 13, 0xEDE6D1FFu);
    image.FillRect(61, 37, 6, 56, 0xEDE6D1FFu);
    image.FillRect(40, 46, 48, 6, 0xEDE6D1FFu);
    image.FillRect(50, 92, 6, 30, 0xEDE6D1FFu);
    image.FillRect(72, 92, 6, 30, 0xEDE6D1FFu);
    return image;
}
PngImage DrawRocketThumbnail() {
    PngImage image(128, 128, 0x0E1636FFu);
    image.FillRect(56, 36, 16, 56, 0xEBEBF2FFu);
    image.FillCircle(64, 36, 8, 0xD9261FFFu);
    image.FillRect(46, 80, 36, 8, 0xD9261FFFu);
    image.FillCircle(64, 100, 9, 0xFF991AFFu);
    return image;
}
PngImage DrawMoonLanderThumbnail() {
    PngImage image(128, 128, 0x0B1026FFu);
    image.FillRect(0, 100, 128, 28, 0x8C8C94FFu);
    image.FillCircle(96, 30, 14, 0xB3B3B8FFu);
    image.FillRect(52, 62, 24, 16, 0xE6B840FFu);
    image.FillRect(50, 78, 4, 12, 0xD9D9E0FFu);
    image.FillRect(74, 78, 4, 12, 0xD9D9E0FFu);
    return image;
}
PngImage DrawPendulumThumbnail() {
    PngImage image(128, 128, 0xF5F1E8FFu);
    image.FillRect(24, 16, 80, 6, 0x734D2EFFu);
    image.FillRect(63, 22, 2, 70, 0x9999A0FFu);
    image.FillCircle(64, 96, 12, 0xBFBFC7FFu);
    return image;
}
PngImage DrawFractionsThumbnail() {
    PngImage image(128, 128, 0xDDEBFAFFu);
    image.FillCircle(40, 30, 14, 0xFFFFFFFFu);
    image.FillCircle(56, 26, 12, 0xFFFFFFFFu);
    for (int i = 0; i < 4; ++i)
        image.FillRect(12 + 26 * i, 56, 24, 40, i < 3 ? 0x2F6FEDFFu : 0x8C5933FFu);
    return image;
}
PngImage DrawPlantChallengeThumbnail() {
    PngImage image(128, 128, 0xE6F2FFFFu);
    image.FillRect(61, 40, 6, 70, 0x409933FFu);
    image.FillCircle(48, 76, 10, 0x409933FFu);
    image.FillCircle(80, 64, 10, 0x409933FFu);
    image.FillCircle(64, 34, 14, 0xF273A6FFu);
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
         DrawHeartThumbnail,
         {{"HumanHeart", 1601, 0.18, "Human Heart"}}},
        {"solar_system",
         "solar_system",
         {{"SolarSystem", "prefabs/SolarSystem.json"}},
         "models/solar_system.glb",
         BuildSolarSystem,
         "thumbnails/SolarSystem.png",
         DrawSolarSystemThumbnail},
        {"plant_cell",
         "plant_cell",
         {{"PlantCell", "prefabs/PlantCell.json"}},
         "models/plant_cell.glb",
         BuildPlantCell,
         "thumbnails/PlantCell.png",
         DrawPlantCellThumbnail},
        {"digestive_system",
         "digestive_system",
         {{"DigestiveSystem", "prefabs/DigestiveSystem.json"}},
         "models/digestive_system.glb",
         BuildDigestiveSystem,
         "thumbnails/DigestiveSystem.png",
         DrawDigestiveThumbnail},
        {"human_eye",
         "human_eye",
         {{"HumanEye", "prefabs/HumanEye.json"}},
         "models/human_eye.glb",
         BuildHumanEye,
         "thumbnails/HumanEye.png",
         DrawEyeThumbnail,
         {{"HumanEye", 1602, 0.18, "Human Eye"}}},
        {"skeleton",
         "skeleton",
         {{"Skeleton", "prefabs/Skeleton.json"}},
         "models/skeleton.glb",
         BuildSkeleton,
         "thumbnails/Skeleton.png",
         DrawSkeletonThumbnail},
        {"rocket_launch",
         "rocket_launch",
         {{"RocketLaunch", "prefabs/RocketLaunch.json"}},
         "models/rocket_launch.glb",
         BuildRocketLaunch,
         "thumbnails/RocketLaunch.png",
         DrawRocketThumbnail},
        {"moon_lander",
         "moon_lander",
         {{"MoonLander", "prefabs/MoonLander.json"}},
         "models/moon_lander.glb",
         BuildMoonLander,
         "thumbnails/MoonLander.png",
         DrawMoonLanderThumbnail},
        {"simple_pendulum",
         "simple_pendulum",
         {{"SimplePendulum", "prefabs/SimplePendulum.json"}},
         "models/simple_pendulum.glb",
         BuildSimplePendulum,
         "thumbnails/SimplePendulum.png",
         DrawPendulumThumbnail},
        {"plant_challenge",
         "plant_challenge",
         {{"PlantChallenge", "prefabs/PlantChallenge.json"}},
         "models/plant_challenge.glb",
         BuildPlantChallenge,
         "thumbnails/PlantChallenge.png",
         DrawPlantChallengeThumbnail},
        {"fractions",
         "fractions",
         {{"Fractions", "prefabs/Fractions.json"}},
         "models/fractions.glb",
         BuildFractions,
         "thumbnails/Fractions.png",
         DrawFractionsThumbnail},
    };
}
