/*
 * Reads the JSON object list recursively into specs. Objects calls Object for each item, which
 * hands its keys to Transform, Component or Include, and children and included files lead back to
 * Objects. Component looks up its type first and then reads fields and bindings against it.
 * References are kept as text here, because the object they name may not have been parsed yet.
 * Each step returns false once it has filled in the problem, and callers pass that straight up.
 */
#include "platform/scenes/SceneFileParser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/engine/components/AnimationBackend.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/registry/Registry.h"
#include "platform/scenes/AnimationDataReader.h"

namespace scene_file {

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
        // Integers and fractions both become double, so 1 and 1.0 give the same field value.
        out = FieldValue::Number(j.get<double>());
        return true;
    case Json::value_t::string:
        out = FieldValue::String(j.get<std::string>());
        return true;
    case Json::value_t::array: {
        // An array made up only of numbers becomes a compact number list: [1, 2] gives Numbers,
        // while [1, "a"] gives a List of two values. An empty array counts as a List with no
        // items.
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
            // Items may be lists themselves; an error at any depth ends the whole conversion.
            if (!ToFieldValue(item, value, error))
                return false;
            items.push_back(std::move(value));
        }
        out = FieldValue::List(std::move(items));
        return true;
    }
    case Json::value_t::object:
        // The object must have "path" as its single key. With a second key beside it, it is
        // refused rather than read as a reference with the rest ignored.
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

Parser::Parser(const Registry& registry, const AnimationDataReader& animation, std::string includeDir)
    : registry_(registry), animation_(animation), includeDir_(std::move(includeDir)) {}

// Appends to `out` and does not clear it, so an object with both "children" and "include" gets the
// objects of both, in the order the keys stand in the file. `parentPath` is empty for root
// objects.
bool Parser::Objects(const Json& list, const std::string& parentPath, std::vector<ObjectSpec>& out,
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

// Always returns false, so callers can record a problem and leave in one statement. An empty path,
// as for a root item without a name, is shown as "(file)".
bool Parser::Fail(Problem& problem, const std::string& path, std::string message) {
    problem = {path.empty() ? "(file)" : path, std::move(message)};
    return false;
}

bool Parser::Object(const Json& j, const std::string& parentPath, ObjectSpec& spec, Problem& problem) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        return Fail(problem, parentPath, "every object needs a \"name\" text");
    }
    // The name is read ahead of the key loop because the path is built from it, and both child
    // objects and problem messages need that path wherever "name" stands among the keys.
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
            // Takes whole numbers only: 3 passes, 3.0 is refused.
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
            // A shorthand for a RectTransform component: the value is read directly as its fields,
            // with no "type" or "fields" level around them.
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
            // An unknown key stops the parse, so a misspelt one is reported and not silently
            // skipped.
            return Fail(problem, spec.path, "unknown key '" + key + "'");
        }
        // Only "tag", "layer" and "active" can clear `ok`; the other branches report their own
        // problems and return.
        if (!ok)
            return Fail(problem, spec.path, "'" + key + "' has the wrong kind of value");
    }
    return true;
}

// Vectors that are not given keep the defaults of the spec.
bool Parser::Transform(const Json& j, ObjectSpec& spec, Problem& problem) {
    if (!j.is_object())
        return Fail(problem, spec.path, "\"transform\" is an object");
    for (auto& [key, value] : j.items()) {
        // Picks the vector the key stands for, so the three share one shape check; null marks an
        // unknown key.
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

bool Parser::Component(const Json& j, ObjectSpec& spec, Problem& problem) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        return Fail(problem, spec.path, "every component needs a \"type\" text");
    }
    const std::string& typeName = j["type"].get_ref<const std::string&>();
    ComponentSpec component;
    // The type must be known before the loop, because Fields looks up names in it and "fields" may
    // come at any place among the keys.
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
    // Added only once it has been read completely, so a failed component never enters the spec.
    spec.components.push_back(std::move(component));
    return true;
}

// Another file's objects become children of this one; their paths, and the
// references inside them, are paths of the whole scene. Only plain relative
// paths inside the including file's folder are accepted.
bool Parser::Include(const Json& value, ObjectSpec& spec, Problem& problem) {
    constexpr int kMaxIncludeDepth = 8; // also ends include cycles
    if (includeDir_.empty())
        return Fail(problem, spec.path, "\"include\" is not allowed in this file");
    if (!value.is_string())
        return Fail(problem, spec.path, "\"include\" is a file path");
    const std::string relative = value.get<std::string>();
    const std::filesystem::path path(relative);
    bool plain = !relative.empty() && path.is_relative();
    // Compares whole path parts: "rooms/../hall.json" is refused although it leads back into the
    // folder, while a file named "hall..json" passes.
    for (const auto& part : path)
        plain = plain && part != "..";
    if (!plain)
        return Fail(problem, spec.path,
                    "include '" + relative + "' must be a relative path inside the scene folder");
    // The depth is 0 in the outermost file, so eight nested includes are accepted and a ninth is
    // refused. A file that includes itself ends here too.
    if (includeDepth_ >= kMaxIncludeDepth)
        return Fail(problem, spec.path, "include '" + relative + "' nests too deep");
    std::ifstream in(std::filesystem::path(includeDir_) / path, std::ios::binary);
    if (!in)
        return Fail(problem, spec.path, "include '" + relative + "' cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // catches.
    Json doc = Json::parse(text.str(), nullptr, false);
    // "objects" must be the only key, so an included file cannot bring clips or controllers of its
    // own.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects") || doc.size() != 1)
        return Fail(problem, spec.path,
                    "include '" + relative + "' is not a scene file with a list \"objects\"");
    // The result is held in `ok` so that the depth is lowered again on failure as well as success.
    ++includeDepth_;
    const bool ok = Objects(doc["objects"], spec.path, spec.children, problem);
    --includeDepth_;
    return ok;
}

bool Parser::Typed(const std::string& typeName, ComponentSpec& component, const ObjectSpec& spec,
                   Problem& problem) {
    component.type = registry_.Find(typeName);
    // When the type is null the right side runs, which records the problem and yields false.
    return component.type || Fail(problem, spec.path, "unknown component type '" + typeName + "'");
}

// Call Typed first: the component's type is dereferenced at once.
bool Parser::Fields(const Json& j, ComponentSpec& component, const ObjectSpec& spec, Problem& problem) {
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
            // A controller from the file is kept on the spec and skipped as a field; Fill hands it
            // to the animator after the ordinary fields.
            if (component.animatorController)
                continue;
            // The backend is asked only when the file has no such controller. A name it knows then
            // goes on below as an ordinary field value.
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
        // Stores a pointer into the type's field table, so the type must outlive the specs. The
        // index is kept beside it only for sorting.
        fields.push_back({index, {&component.type->fields[static_cast<size_t>(index)], std::move(parsed)}});
    }
    // Applied in registration order: a rectangle's anchors before its offsets.
    std::stable_sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // The sorted order is what Check and Fill later follow: fields read with indexes 4, 1, 2 are
    // stored as 1, 2, 4.
    for (auto& [index, field] : fields)
        component.fields.push_back(std::move(field));
    return true;
}

bool Parser::Binding(const Json& j, const std::string& typeName, ComponentSpec& component,
                     const ObjectSpec& spec, Problem& problem) {
    BindingSpec binding;
    // The two arrays run in parallel: the text under keys[i] goes to *texts[i].
    std::string* texts[] = {&binding.event, &binding.target, &binding.component, &binding.operation};
    const char* keys[] = {"event", "target", "component", "operation"};
    if (!j.is_object())
        return Fail(problem, spec.path, typeName + ": a binding is an object");
    // The four required texts are read before the optional argument, so that an argument error can
    // name the event.
    for (int i = 0; i < 4; ++i) {
        if (!j.contains(keys[i]) || !j[keys[i]].is_string()) {
            return Fail(problem, spec.path, typeName + ": a binding needs \"" + keys[i] + "\" text");
        }
        *texts[i] = j[keys[i]].get<std::string>();
    }
    // An "arg" of null still counts as an argument, holding a null value; only leaving the key out
    // means the binding has none.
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
    // Indexed paths have no outer slashes, so "/Root/Door/" is stored as "Root/Door". The other
    // three texts are matched exactly as written.
    binding.target = Trimmed(binding.target);
    component.bindings.push_back(std::move(binding));
    return true;
}

} // namespace scene_file
