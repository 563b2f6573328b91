#include "platform/scenes/SceneFile.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <typeindex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/AnimationBackend.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/registry/EventBinding.h"
#include "platform/engine/registry/Registry.h"
#include "platform/scenes/AnimationDataReader.h"

using Json = nlohmann::ordered_json;
using ObjectSpec = SceneFile::ObjectSpec;
using ComponentSpec = SceneFile::ComponentSpec;
using BindingSpec = SceneFile::BindingSpec;

namespace {

// A located problem: the object path and the message.
struct Problem {
    std::string path;
    std::string message;
};

bool ToFieldValue(const Json& j, FieldValue& out, std::string& error) {
    switch (j.type()) {
    case Json::value_t::null:
        out = FieldValue::Null();
        return true;
    case Json::value_t::boolean:
        out = FieldValue::Bool(j.get<bool>());
        return true;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        out = FieldValue::Number(j.get<double>());
        return true;
    case Json::value_t::string:
        out = FieldValue::String(j.get<std::string>());
        return true;
    case Json::value_t::array: {
        bool numbers = !j.empty();
        for (const Json& item : j)
            numbers = numbers && item.is_number();
        if (numbers) {
            std::vector<double> values;
            for (const Json& item : j)
                values.push_back(item.get<double>());
            out = FieldValue::Numbers(std::move(values));
            return true;
        }
        FieldList items;
        for (const Json& item : j) {
            FieldValue value;
            if (!ToFieldValue(item, value, error))
                return false;
            items.push_back(std::move(value));
        }
        out = FieldValue::List(std::move(items));
        return true;
    }
    case Json::value_t::object:
        if (j.size() == 1 && j.contains("path") && j["path"].is_string()) {
            out = FieldValue::Path(j["path"].get<std::string>());
            return true;
        }
        error = "an object value must be a reference {\"path\": \"...\"}";
        return false;
    default:
        error = "unsupported value";
        return false;
    }
}

std::string Trimmed(std::string_view path) {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

// JSON to specs; stops at the first problem.
class Parser {
  public:
    // `includeDir`: the folder that "include" paths are relative to; empty where
    // includes are not allowed (prefabs inside bundles). `animation`: the file's
    // clips and controllers, read before its objects.
    Parser(const Registry& registry, const AnimationDataReader& animation, std::string includeDir)
        : registry_(registry), animation_(animation), includeDir_(std::move(includeDir)) {}

    bool Objects(const Json& list, const std::string& parentPath, std::vector<ObjectSpec>& out,
                 Problem& problem) {
        if (!list.is_array())
            return Fail(problem, parentPath, "\"objects\" and \"children\" are lists of objects");
        for (const Json& item : list) {
            ObjectSpec spec;
            if (!Object(item, parentPath, spec, problem))
                return false;
            out.push_back(std::move(spec));
        }
        return true;
    }

  private:
    static bool Fail(Problem& problem, const std::string& path, std::string message) {
        problem = {path.empty() ? "(file)" : path, std::move(message)};
        return false;
    }

    bool Object(const Json& j, const std::string& parentPath, ObjectSpec& spec, Problem& problem) {
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
            return Fail(problem, parentPath, "every object needs a \"name\" text");
        }
        spec.name = j["name"].get<std::string>();
        spec.path = parentPath.empty() ? spec.name : parentPath + "/" + spec.name;
        for (auto& [key, value] : j.items()) {
            bool ok = true;
            if (key == "name")
                continue;
            if (key == "tag") {
                ok = value.is_string();
                if (ok)
                    spec.tag = value.get<std::string>();
            } else if (key == "layer") {
                ok = value.is_number_integer();
                if (ok)
                    spec.layer = value.get<int>();
            } else if (key == "active") {
                ok = value.is_boolean();
                if (ok)
                    spec.active = value.get<bool>();
            } else if (key == "transform") {
                if (!Transform(value, spec, problem))
                    return false;
            } else if (key == "rectTransform") {
                ComponentSpec rect;
                if (!Typed("RectTransform", rect, spec, problem) || !Fields(value, rect, spec, problem))
                    return false;
                spec.components.push_back(std::move(rect));
            } else if (key == "components") {
                if (!value.is_array())
                    return Fail(problem, spec.path, "\"components\" is a list");
                for (const Json& c : value) {
                    if (!Component(c, spec, problem))
                        return false;
                }
            } else if (key == "children") {
                if (!Objects(value, spec.path, spec.children, problem))
                    return false;
            } else if (key == "include") {
                if (!Include(value, spec, problem))
                    return false;
            } else {
                return Fail(problem, spec.path, "unknown key '" + key + "'");
            }
            if (!ok)
                return Fail(problem, spec.path, "'" + key + "' has the wrong kind of value");
        }
        return true;
    }

    bool Transform(const Json& j, ObjectSpec& spec, Problem& problem) {
        if (!j.is_object())
            return Fail(problem, spec.path, "\"transform\" is an object");
        for (auto& [key, value] : j.items()) {
            Vector3* target = key == "position"   ? &spec.position
                              : key == "rotation" ? &spec.rotation
                              : key == "scale"    ? &spec.scale
                                                  : nullptr;
            if (!target)
                return Fail(problem, spec.path, "unknown transform key '" + key + "'");
            if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
                !value[2].is_number()) {
                return Fail(problem, spec.path, "transform '" + key + "' is 3 numbers");
            }
            *target = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
        }
        return true;
    }

    bool Component(const Json& j, ObjectSpec& spec, Problem& problem) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            return Fail(problem, spec.path, "every component needs a \"type\" text");
        }
        const std::string& typeName = j["type"].get_ref<const std::string&>();
        ComponentSpec component;
        if (!Typed(typeName, component, spec, problem))
            return false;
        for (auto& [key, value] : j.items()) {
            if (key == "type")
                continue;
            if (key == "enabled") {
                if (!value.is_boolean())
                    return Fail(problem, spec.path, typeName + ": 'enabled' is true or false");
                component.enabled = value.get<bool>();
            } else if (key == "fields") {
                if (!Fields(value, component, spec, problem))
                    return false;
            } else if (key == "bindings") {
                if (!value.is_array())
                    return Fail(problem, spec.path, typeName + ": \"bindings\" is a list");
                for (const Json& b : value) {
                    if (!Binding(b, typeName, component, spec, problem))
                        return false;
                }
            } else {
                return Fail(problem, spec.path, typeName + ": unknown key '" + key + "'");
            }
        }
        spec.components.push_back(std::move(component));
        return true;
    }

    // Another file's objects become children of this one; their paths, and the
    // references inside them, are paths of the whole scene. Only plain relative
    // paths inside the including file's folder are accepted.
    bool Include(const Json& value, ObjectSpec& spec, Problem& problem) {
        constexpr int kMaxIncludeDepth = 8; // also ends include cycles
        if (includeDir_.empty())
            return Fail(problem, spec.path, "\"include\" is not allowed in this file");
        if (!value.is_string())
            return Fail(problem, spec.path, "\"include\" is a file path");
        const std::string relative = value.get<std::string>();
        const std::filesystem::path path(relative);
        bool plain = !relative.empty() && path.is_relative();
        for (const auto& part : path) plain = plain && part != "..";
        if (!plain)
            return Fail(problem, spec.path, "include '" + relative + "' must be a relative path inside the scene folder");
        if (includeDepth_ >= kMaxIncludeDepth)
            return Fail(problem, spec.path, "include '" + relative + "' nests too deep");
        std::ifstream in(std::filesystem::path(includeDir_) / path, std::ios::binary);
        if (!in)
            return Fail(problem, spec.path, "include '" + relative + "' cannot be read");
        std::ostringstream text;
        text << in.rdbuf();
        Json doc = Json::parse(text.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects") || doc.size() != 1)
            return Fail(problem, spec.path, "include '" + relative + "' is not a scene file with a list \"objects\"");
        ++includeDepth_;
        const bool ok = Objects(doc["objects"], spec.path, spec.children, problem);
        --includeDepth_;
        return ok;
    }

    bool Typed(const std::string& typeName, ComponentSpec& component, const ObjectSpec& spec,
               Problem& problem) {
        component.type = registry_.Find(typeName);
        return component.type || Fail(problem, spec.path, "unknown component type '" + typeName + "'");
    }

    bool Fields(const Json& j, ComponentSpec& component, const ObjectSpec& spec, Problem& problem) {
        const std::string& typeName = component.type->name;
        if (!j.is_object())
            return Fail(problem, spec.path, typeName + ": \"fields\" is an object");
        std::vector<std::pair<int, SceneFile::FieldSpec>> fields;
        for (auto& [key, value] : j.items()) {
            // An animator names a controller of the file, or one the animation backend knows.
            if (key == "controller" && component.type->type == std::type_index(typeid(Animator)) &&
                value.is_string() && !value.get_ref<const std::string&>().empty()) {
                const std::string& name = value.get_ref<const std::string&>();
                component.animatorController = animation_.Controller(name);
                if (component.animatorController)
                    continue;
                if (!AnimationBackend::Current().LoadController(name))
                    return Fail(problem, spec.path, typeName + ": unknown controller '" + name + "'");
            }
            int index = component.type->FieldIndex(key);
            if (index < 0)
                return Fail(problem, spec.path, "unknown field '" + key + "' of " + typeName);
            FieldValue parsed;
            std::string error;
            if (!ToFieldValue(value, parsed, error)) {
                return Fail(problem, spec.path, "field '" + key + "' of " + typeName + ": " + error);
            }
            fields.push_back(
                {index, {&component.type->fields[static_cast<size_t>(index)], std::move(parsed)}});
        }
        // Applied in registration order: a rectangle's anchors before its offsets.
        std::stable_sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [index, field] : fields)
            component.fields.push_back(std::move(field));
        return true;
    }

    bool Binding(const Json& j, const std::string& typeName, ComponentSpec& component, const ObjectSpec& spec,
                 Problem& problem) {
        BindingSpec binding;
        std::string* texts[] = {&binding.event, &binding.target, &binding.component, &binding.operation};
        const char* keys[] = {"event", "target", "component", "operation"};
        if (!j.is_object())
            return Fail(problem, spec.path, typeName + ": a binding is an object");
        for (int i = 0; i < 4; ++i) {
            if (!j.contains(keys[i]) || !j[keys[i]].is_string()) {
                return Fail(problem, spec.path, typeName + ": a binding needs \"" + keys[i] + "\" text");
            }
            *texts[i] = j[keys[i]].get<std::string>();
        }
        for (auto& [key, value] : j.items()) {
            if (key == "arg") {
                FieldValue arg;
                std::string error;
                if (!ToFieldValue(value, arg, error)) {
                    return Fail(problem, spec.path, typeName + " binding '" + binding.event + "': " + error);
                }
                binding.arg = std::move(arg);
            } else if (key != "event" && key != "target" && key != "component" && key != "operation") {
                return Fail(problem, spec.path, typeName + " binding: unknown key '" + key + "'");
            }
        }
        binding.target = Trimmed(binding.target);
        component.bindings.push_back(std::move(binding));
        return true;
    }

    const Registry& registry_;
    const AnimationDataReader& animation_;
    std::string includeDir_;
    int includeDepth_ = 0;
};

void IndexPaths(const std::vector<ObjectSpec>& objects,
                std::unordered_map<std::string, const ObjectSpec*>& index) {
    for (const ObjectSpec& spec : objects) {
        index.emplace(spec.path, &spec); // the first of equal paths wins
        IndexPaths(spec.children, index);
    }
}

// Answers references from the file's description while nothing exists yet.
class SpecResolver : public ReferenceResolver {
  public:
    explicit SpecResolver(const std::vector<ObjectSpec>& roots) { IndexPaths(roots, index_); }

    const ObjectSpec* Find(std::string_view path) const {
        auto it = index_.find(Trimmed(path));
        return it == index_.end() ? nullptr : it->second;
    }

    bool Resolve(std::string_view path, ComponentTest isA, ResolvedReference&) const override {
        const ObjectSpec* spec = Find(path);
        if (!spec)
            return false;
        if (!isA)
            return true;
        for (const ComponentSpec& c : spec->components) {
            if (isA(Prototype(*c.type)))
                return true;
        }
        return false;
    }

    Component& Prototype(const TypeInfo& type) const {
        std::unique_ptr<Component>& p = prototypes_[&type];
        if (!p)
            p = type.make();
        return *p;
    }

  private:
    std::unordered_map<std::string, const ObjectSpec*> index_;
    mutable std::unordered_map<const TypeInfo*, std::unique_ptr<Component>> prototypes_;
};

// Every curve of the controller's clips reaches an object at or below the
// animator's that has the component the curve writes.
std::string CheckCurveTargets(const ObjectSpec& animator, const AnimatorController& controller,
                              const SpecResolver& resolver) {
    for (const AnimatorState& state : controller.states) {
        if (!state.curveClip)
            continue;
        for (const ClipCurve& curve : state.curveClip->curves) {
            const std::string where = "Animator controller '" + controller.name + "': clip '" +
                                      state.curveClip->name + "' animates '" + curve.target + "'";
            const ObjectSpec* target =
                curve.target.empty() ? &animator : resolver.Find(animator.path + "/" + curve.target);
            if (!target)
                return where + ", which is not below this object";
            const std::string_view type = CurveClip::ComponentOf(curve.property);
            bool has = type == "Transform";
            for (const ComponentSpec& c : target->components)
                has = has || c.type->name == type;
            if (!has)
                return where + ", which has no " + std::string(type);
        }
    }
    return {};
}

bool Check(const std::vector<ObjectSpec>& objects, const SpecResolver& resolver, Problem& problem) {
    for (const ObjectSpec& spec : objects) {
        for (const ComponentSpec& c : spec.components) {
            if (c.animatorController) {
                if (std::string error = CheckCurveTargets(spec, *c.animatorController, resolver);
                    !error.empty()) {
                    problem = {spec.path, error};
                    return false;
                }
            }
            for (const SceneFile::FieldSpec& f : c.fields) {
                if (std::string error = f.field->Check(f.value, resolver); !error.empty()) {
                    problem = {spec.path, "field '" + f.field->name + "' of " + c.type->name + ": " + error};
                    return false;
                }
            }
            for (const BindingSpec& b : c.bindings) {
                const std::string where = c.type->name + " binding '" + b.event + "': ";
                const ObjectSpec* target = resolver.Find(b.target);
                if (!target) {
                    problem = {spec.path, where + "unresolved reference '" + b.target + "'"};
                    return false;
                }
                const TypeInfo* type = nullptr;
                for (const ComponentSpec& tc : target->components) {
                    if (tc.type->name == b.component && !type)
                        type = tc.type;
                }
                if (!type) {
                    problem = {spec.path,
                               where + "'" + b.target + "' has no component '" + b.component + "'"};
                    return false;
                }
                const OperationInfo* op = type->FindOperation(b.operation);
                if (!op) {
                    problem = {spec.path,
                               where + "unknown operation '" + b.operation + "' of " + b.component};
                    return false;
                }
                OperationArg arg;
                if (b.arg) {
                    if (std::string error = op->readArg(*b.arg, resolver, arg); !error.empty()) {
                        problem = {spec.path, where + "argument of '" + b.operation + "': " + error};
                        return false;
                    }
                }
                std::string error =
                    CheckEventBinding(resolver.Prototype(*c.type), b.event, *op, b.arg.has_value());
                if (!error.empty()) {
                    problem = {spec.path, where + error};
                    return false;
                }
            }
        }
        if (!Check(spec.children, resolver, problem))
            return false;
    }
    return true;
}

// Answers references from the objects just created.
class BuiltResolver : public ReferenceResolver {
  public:
    SceneObject* Find(std::string_view path) const {
        auto it = index_.find(Trimmed(path));
        return it == index_.end() ? nullptr : it->second;
    }
    void Add(const std::string& path, SceneObject* object) { index_.emplace(path, object); }

    bool Resolve(std::string_view path, ComponentTest isA, ResolvedReference& found) const override {
        SceneObject* object = Find(path);
        if (!object)
            return false;
        found.object = object;
        if (!isA)
            return true;
        for (auto& c : object->Components()) {
            if (isA(*c)) {
                found.component = c.get();
                return true;
            }
        }
        return false;
    }

  private:
    std::unordered_map<std::string, SceneObject*> index_;
};

struct Made {
    const ObjectSpec* spec;
    SceneObject* object;
    std::vector<Component*> components; // one per component spec
};

SceneObject* Create(const ObjectSpec& spec, Scene& scene, SceneObject* parent, BuiltResolver& resolver,
                    std::vector<Made>& made) {
    SceneObject* object = scene.CreateObject(spec.name, parent);
    object->SetTag(spec.tag);
    object->SetLayer(spec.layer);
    object->SetActive(spec.active);
    Transform& t = object->GetTransform();
    t.SetLocalPosition(spec.position);
    t.SetLocalEulerAngles(spec.rotation);
    t.SetLocalScale(spec.scale);
    resolver.Add(spec.path, object);
    Made entry{&spec, object, {}};
    for (const ComponentSpec& c : spec.components) {
        Component* component = c.type->addTo(*object);
        if (auto* behaviour = dynamic_cast<Behaviour*>(component))
            behaviour->SetEnabled(c.enabled);
        entry.components.push_back(component);
    }
    made.push_back(std::move(entry));
    for (const ObjectSpec& child : spec.children)
        Create(child, scene, object, resolver, made);
    return object;
}

bool Fill(const Made& m, const BuiltResolver& resolver, Problem& problem) {
    const Registry& registry = Registry::Global();
    for (size_t i = 0; i < m.components.size(); ++i) {
        const ComponentSpec& c = m.spec->components[i];
        for (const SceneFile::FieldSpec& f : c.fields) {
            if (std::string error = f.field->Set(*m.components[i], f.value, resolver); !error.empty()) {
                problem = {m.spec->path, "field '" + f.field->name + "': " + error};
                return false;
            }
        }
        for (const BindingSpec& b : c.bindings) {
            EventBinding binding{b.event, nullptr, b.operation, std::nullopt};
            if (SceneObject* target = resolver.Find(b.target)) {
                for (auto& tc : target->Components()) {
                    const TypeInfo* type = registry.FindFor(*tc);
                    if (type && type->name == b.component && !binding.target)
                        binding.target.Reset(tc.get());
                }
            }
            const TypeInfo* type = binding.target ? registry.FindFor(*binding.target.Get()) : nullptr;
            const OperationInfo* op = type ? type->FindOperation(b.operation) : nullptr;
            std::string error = op ? "" : "binding target changed";
            if (op && b.arg) {
                OperationArg arg;
                error = op->readArg(*b.arg, resolver, arg);
                binding.arg = std::move(arg);
            }
            if (error.empty())
                error = BindEvent(*m.components[i], std::move(binding));
            if (!error.empty()) {
                problem = {m.spec->path, "binding '" + b.event + "': " + error};
                return false;
            }
        }
        if (c.animatorController) {
            if (auto* animator = dynamic_cast<Animator*>(m.components[i]))
                animator->SetController(c.animatorController);
        }
    }
    return true;
}

std::string Located(const std::string& source, const Problem& problem) {
    return source + ": " + problem.path + ": " + problem.message;
}

} // namespace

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
        if (key != "objects" && key != "animationClips" && key != "animatorControllers") {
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
    Problem problem;
    std::vector<ObjectSpec> roots;
    Parser parser(Registry::Global(), animation, std::move(includeDir));
    if (!parser.Objects(doc["objects"], "", roots, problem) || !Check(roots, SpecResolver(roots), problem)) {
        error = Located(source_, problem);
        return false;
    }
    roots_ = std::move(roots);
    return true;
}

bool SceneFile::Build(Scene& scene, SceneObject* parent, std::vector<SceneObject*>& created,
                      std::string& error) const {
    created.clear();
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
