/*
 * Turns the "materials" list of a scene file into Material objects, and later assigns them to the
 * shared materials of the same names. Read walks the list and stops at the first bad item; ReadOne
 * builds one material on the side and adds it to materials_ only once every part has passed.
 * Nothing shared is assigned until Define runs, which SceneFile::Build does before it creates
 * objects. Problems travel back as text: the helpers return an empty string for success, and
 * Refuse turns a message into a false result.
 */
#include "platform/scenes/MaterialDataReader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/registry/FieldCodec.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/scenes/SceneFileParser.h"

namespace {

// Stores the message and returns false, so that a check can fail in a single return statement.
bool Refuse(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Each member of the object `j[key]` handed to `read`; false at the first it refuses.
template <class Read>
bool Members(const MaterialDataReader::Json& j, const char* key, std::string& error, Read read) {
    // An absent group counts as success, which makes "colors", "floats", "ints" and "textures"
    // optional.
    if (!j.contains(key))
        return true;
    const auto& members = j[key];
    if (!members.is_object())
        return Refuse(error, std::string("\"") + key + "\" is an object of property names");
    for (const auto& [property, value] : members.items()) {
        std::string why = read(property, value);
        // The reason gets the group and property in front: a refused "gloss" in "floats" gives
        // "floats 'gloss': " and then the reason.
        if (!why.empty())
            return Refuse(error, std::string(key) + " '" + property + "': " + why);
    }
    return true;
}

} // namespace

bool MaterialDataReader::Read(const Json& list, std::string& where, std::string& error) {
    if (!list.is_array()) {
        where = "(file)";
        return Refuse(error, "\"materials\" is a list of materials");
    }
    for (size_t i = 0; i < list.size(); ++i) {
        // `where` is set before the item is checked, so on failure it already names the culprit.
        // Without a text name the zero-based index is used: the third item becomes "material 2".
        const Json& item = list[i];
        where = item.is_object() && item.contains("name") && item["name"].is_string()
                    ? "material '" + item["name"].get<std::string>() + "'"
                    : "material " + std::to_string(i);
        if (!ReadOne(item, error))
            return false;
    }
    return true;
}

bool MaterialDataReader::ReadOne(const Json& j, std::string& error) {
    static const char* const kKeys[] = {"name",   "shader", "renderQueue", "colors",
                                        "floats", "ints",   "textures",    "keywords"};
    if (!j.is_object())
        return Refuse(error, "a material is an object");
    // The set of keys is closed, so a misspelling such as "color" for "colors" is reported instead
    // of being silently ignored.
    for (const auto& [key, value] : j.items()) {
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
            return Refuse(error, "unknown key '" + key + "'");
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        return Refuse(error, "a material needs a \"name\"");
    auto material = std::make_shared<Material>(j.value("shader", std::string("Standard")));
    material->name = j["name"].get<std::string>();
    // Compares with the materials accepted so far, so the second of two equal names is the one
    // refused. Define looks materials up by name, and a duplicate would overwrite the first.
    for (const auto& other : materials_) {
        if (other->name == material->name)
            return Refuse(error, "declared twice");
    }
    if (j.contains("shader") && !j["shader"].is_string())
        return Refuse(error, "\"shader\" is a text");
    if (j.contains("renderQueue")) {
        if (!j["renderQueue"].is_number_integer())
            return Refuse(error, "\"renderQueue\" is a whole number");
        material->renderQueue = j["renderQueue"].get<int>();
    }

    NoReferences none;
    const FieldContext context{none};
    // Converts in two steps, JSON to FieldValue and then to the type of `out`. An empty result
    // means success, and callers set the property only then.
    auto read = [&](const Json& value, auto& out) {
        FieldValue field;
        std::string why;
        if (!scene_file::ToFieldValue(value, field, why))
            return why;
        return FieldCodec::Read(field, context, out);
    };
    // The groups are joined with &&, so the first failing one skips the rest and its error text is
    // kept.
    const bool properties =
        Members(j, "colors", error,
                [&](const std::string& property, const Json& value) {
                    Color color;
                    std::string why = read(value, color);
                    if (why.empty())
                        material->SetColor(property, color);
                    return why;
                }) &&
        Members(j, "floats", error,
                [&](const std::string& property, const Json& value) {
                    float number = 0;
                    std::string why = read(value, number);
                    if (why.empty())
                        material->SetFloat(property, number);
                    return why;
                }) &&
        Members(j, "ints", error,
                [&](const std::string& property, const Json& value) {
                    int number = 0;
                    std::string why = read(value, number);
                    if (why.empty())
                        material->SetInt(property, number);
                    return why;
                }) &&
        // Textures are pictures by the names image sprites use: the application's own, or in a
        // bundle the path of one of its picture files.
        Members(j, "textures", error, [&](const std::string& property, const Json& value) -> std::string {
            if (!value.is_string() || value.get<std::string>().empty())
                return "expected a picture name";
            std::shared_ptr<const Sprite> sprite = Sprite::Named(value.get<std::string>());
            // A missing picture only logs a warning; the property is still set, with a null
            // texture, and the file goes on loading.
            if (!sprite->texture)
                Log::Warning("Material '" + material->name + "': no picture '" + value.get<std::string>() +
                             "' for " + property);
            material->SetTexture(property, sprite->texture);
            return {};
        });
    if (!properties)
        return false;
    if (j.contains("keywords")) {
        const Json& keywords = j["keywords"];
        if (!keywords.is_array())
            return Refuse(error, "\"keywords\" is a list of texts");
        for (const Json& keyword : keywords) {
            if (!keyword.is_string())
                return Refuse(error, "\"keywords\" is a list of texts");
            material->EnableKeyword(keyword.get<std::string>());
        }
    }
    // Reached only when all checks passed, so a refused material is dropped with its partly set
    // properties.
    materials_.push_back(std::move(material));
    return true;
}

// Assigns through the pointer rather than replacing it, so existing holders of the named material
// see the new values. The declared materials are copied, not moved, so it can run again for each
// build.
void MaterialDataReader::Define() const {
    for (const auto& declared : materials_)
        *Material::Named(declared->name) = *declared;
}
