#include "platform/scenes/SceneFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/registry/Registry.h"
#include "platform/scenes/AnimationDataReader.h"
#include "platform/scenes/MaterialDataReader.h"
#include "platform/scenes/SceneFileBuilder.h"
#include "platform/scenes/SceneFileCheck.h"
#include "platform/scenes/SceneFileParser.h"

// A file goes through four stages, in three files:
//   parse  (SceneFileParser)  JSON to specs: names, types, field values, bindings, includes;
//   check  (SceneFileCheck)   references, bindings and curve targets against the specs;
//   build  (SceneFileBuilder) Create: every object and component, at their defaults;
//   fill   (SceneFileBuilder) Fill: fields, bindings and controllers, once all exist.
// Read runs the first two, Build the last two; the first problem stops a stage.
using namespace scene_file;

SceneFile::SceneFile() = default;
SceneFile::~SceneFile() = default;

bool SceneFile::Read(std::string_view jsonText, std::string sourceName, std::string& error,
                     std::string includeDir) {
    source_ = std::move(sourceName);
    roots_.clear();
    Json doc;
    try {
        doc = Json::parse(jsonText);
    } catch (const Json::exception& e) { // a syntax error, or a number out of range ("1e999")
        error = source_ + ": not valid JSON: " + e.what();
        return false;
    }
    if (!doc.is_object() || !doc.contains("objects")) {
        error = source_ + ": (file): a scene file is an object with a list \"objects\"";
        return false;
    }
    for (auto& [key, value] : doc.items()) {
        if (key != "objects" && key != "animationClips" && key != "animatorControllers" &&
            key != "materials") {
            error = source_ + ": (file): unknown key '" + key + "'";
            return false;
        }
    }
    // Clips, then the controllers naming them, then the objects whose animators name those.
    AnimationDataReader animation;
    std::string where;
    std::string what;
    if ((doc.contains("animationClips") && !animation.ReadClips(doc["animationClips"], where, what)) ||
        (doc.contains("animatorControllers") &&
         !animation.ReadControllers(doc["animatorControllers"], where, what))) {
        error = source_ + ": " + where + ": " + what;
        return false;
    }
    auto materials = std::make_unique<MaterialDataReader>();
    if (doc.contains("materials") && !materials->Read(doc["materials"], where, what)) {
        error = source_ + ": " + where + ": " + what;
        return false;
    }
    Problem problem;
    std::vector<ObjectSpec> roots;
    Parser parser(Registry::Global(), animation, std::move(includeDir));
    if (!parser.Objects(doc["objects"], "", roots, problem) || !Check(roots, SpecResolver(roots), problem)) {
        error = Located(source_, problem);
        return false;
    }
    roots_ = std::move(roots);
    materials_ = std::move(materials);
    return true;
}

bool SceneFile::Build(Scene& scene, SceneObject* parent, std::vector<SceneObject*>& created,
                      std::string& error) const {
    created.clear();
    // Before any field names them.
    if (materials_)
        materials_->Define();
    Scene::WakeSuspension hold(scene);
    BuiltResolver resolver;
    std::vector<Made> made;
    for (const ObjectSpec& root : roots_)
        created.push_back(Create(root, scene, parent, resolver, made));
    Problem problem;
    for (const Made& m : made) {
        if (Fill(m, resolver, problem))
            continue;
        error = Located(source_, problem);
        // Nothing woke yet: the objects go before anyone can see them.
        for (SceneObject* root : created)
            Destroy(root);
        created.clear();
        return false;
    }
    return true;
}

bool LoadSceneFile(const std::string& path, Scene& scene, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    SceneFile file;
    std::vector<SceneObject*> created;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return file.Read(text.str(), path, error, folder.empty() ? "." : folder) &&
           file.Build(scene, nullptr, created, error);
}

SceneObject* InstantiatePrefab(const std::string& jsonText, const std::string& sourceName,
                               SceneObject* parent, std::string& error) {
    SceneFile file;
    if (!file.Read(jsonText, sourceName, error))
        return nullptr;
    if (file.RootCount() != 1) {
        error = sourceName + ": (file): a prefab has exactly one root object, found " +
                std::to_string(file.RootCount());
        return nullptr;
    }
    Scene& scene = parent ? parent->GetScene() : Engine::Current().ActiveScene();
    std::vector<SceneObject*> created;
    if (!file.Build(scene, parent, created, error))
        return nullptr;
    return created.front();
}

void RegisterSceneFile(SceneManager& scenes, std::string name, int buildIndex, std::string path) {
    scenes.Register(std::move(name), buildIndex, [path = std::move(path)](Scene& scene) {
        std::string error;
        if (LoadSceneFile(path, scene, error))
            return true;
        Log::Error(error);
        return false;
    });
}

bool ParseFieldValue(std::string_view jsonText, FieldValue& value, std::string& error) {
    Json j = Json::parse(jsonText, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    return ToFieldValue(j, value, error);
}
