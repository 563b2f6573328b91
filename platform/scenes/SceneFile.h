#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Vector3.h"
#include "platform/engine/registry/FieldValue.h"

class MaterialDataReader;
class Scene;
class SceneManager;
class SceneObject;
struct AnimatorController;
struct FieldInfo;
struct OperationInfo;
struct TypeInfo;

// A scene or prefab file (docs/scene-format.md) read and checked against the
// behaviour registry. Reading checks everything a build needs (types, fields,
// values, enumeration names, references, bindings), so a build never stops
// half way: a file either loads whole or not at all.
class SceneFile {
  public:
    SceneFile();
    ~SceneFile();
    SceneFile(const SceneFile&) = delete;
    SceneFile& operator=(const SceneFile&) = delete;

    // Parses and checks the text. On failure `error` reads
    // "<sourceName>: <object path>: <what is wrong, naming the name>", or
    // "clip 'Name'" / "controller 'Name'" / "material 'Name'" in place of the path for
    // animation data and materials.
    // `includeDir` is the folder of the file, for "include"; empty (prefabs) allows none.
    bool Read(std::string_view jsonText, std::string sourceName, std::string& error,
              std::string includeDir = {});

    size_t RootCount() const { return roots_.size(); }

    // Creates the file's root objects under `parent` (or as roots of `scene`) and
    // fills `created` with them. Nothing wakes before every field and binding is
    // set. False only if the registry changed since Read; nothing is left then.
    bool Build(Scene& scene, SceneObject* parent, std::vector<SceneObject*>& created,
               std::string& error) const;

    struct BindingSpec {
        std::string event;
        std::string target;    // path of the target object
        std::string component; // registered type name on the target
        std::string operation;
        std::optional<FieldValue> arg;
    };
    struct FieldSpec {
        const FieldInfo* field;
        FieldValue value;
    };
    struct ComponentSpec {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<FieldSpec> fields; // in the type's registration order
        std::vector<BindingSpec> bindings;
        // An animator's controller declared in the file, set after the fields.
        std::shared_ptr<const AnimatorController> animatorController;
    };
    struct ObjectSpec {
        std::string name;
        std::string path;
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        Vector3 position{0, 0, 0};
        Vector3 rotation{0, 0, 0}; // Euler degrees
        Vector3 scale{1, 1, 1};
        std::vector<ComponentSpec> components;
        std::vector<ObjectSpec> children;
    };

  private:
    std::string source_;
    std::vector<ObjectSpec> roots_;
    std::unique_ptr<MaterialDataReader> materials_; // declared by the file, defined when it is built
};

// Loads a scene file into `scene`, next to whatever it holds. False with a
// message when the file cannot be read or is wrong; nothing is created then.
bool LoadSceneFile(const std::string& path, Scene& scene, std::string& error);

// Creates the single root object of a prefab text under `parent` (or as a root
// of the active scene). Null with a message when the text is wrong.
SceneObject* InstantiatePrefab(const std::string& jsonText, const std::string& sourceName,
                               SceneObject* parent, std::string& error);

// Registers `path` as the scene `name`: loading it builds the scene from the
// file, or logs why not and leaves the scene empty.
void RegisterSceneFile(SceneManager& scenes, std::string name, int buildIndex, std::string path);

// A single JSON value as a field value, as a scene file would write it (the
// automation driver's operation arguments). False with a message otherwise.
bool ParseFieldValue(std::string_view jsonText, FieldValue& value, std::string& error);
