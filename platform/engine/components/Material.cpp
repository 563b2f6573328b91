/*
 * Stores material properties in one map per value type, and shares materials by name through a
 * library that lives for the whole program. The setters go through Put and the getters through
 * Read, so a missing property is never created by reading it. The maps are independent: one name
 * can hold a colour and a float at once.
 */
#include "platform/engine/components/Material.h"

namespace {
// The maps compare with std::less<>, so the search needs no temporary string; one is built only
// when a new key goes in.
template <class Map, class Value> void Put(Map& map, std::string_view key, Value value) {
    auto it = map.find(key);
    if (it != map.end()) {
        it->second = std::move(value);
    } else {
        map.emplace(std::string(key), std::move(value));
    }
}

std::map<std::string, std::shared_ptr<Material>, std::less<>>& Library() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> library;
    return library;
}

// `missing` takes its type from the map and not from the argument, which lets GetTexture pass a
// plain nullptr.
template <class Map>
typename Map::mapped_type Read(const Map& map, std::string_view key, typename Map::mapped_type missing) {
    auto it = map.find(key);
    return it != map.end() ? it->second : missing;
}
} // namespace

Material::Material(std::string shaderName) : shader(std::move(shaderName)) {
    colors_.emplace("_Color", Color::White());
}

// The textures are copied as pointers, so both materials share them. Assignment is the defaulted
// one and takes over the name without the suffix.
Material::Material(const Material& other)
    : name(other.name + " (Instance)"), shader(other.shader), renderQueue(other.renderQueue),
      colors_(other.colors_), floats_(other.floats_), ints_(other.ints_), textures_(other.textures_),
      keywords_(other.keywords_) {}

bool Material::HasProperty(std::string_view property) const {
    return colors_.contains(property) || floats_.contains(property) || ints_.contains(property) ||
           textures_.contains(property);
}

void Material::SetColor(std::string_view property, Color value) {
    Put(colors_, property, value);
}
Color Material::GetColor(std::string_view property) const {
    return Read(colors_, property, Color::Clear());
}
void Material::SetFloat(std::string_view property, float value) {
    Put(floats_, property, value);
}
float Material::GetFloat(std::string_view property) const {
    return Read(floats_, property, 0.0f);
}
void Material::SetInt(std::string_view property, int value) {
    Put(ints_, property, value);
}
int Material::GetInt(std::string_view property) const {
    return Read(ints_, property, 0);
}

void Material::SetTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
    Put(textures_, property, std::move(texture));
}
std::shared_ptr<const Texture> Material::GetTexture(std::string_view property) const {
    return Read(textures_, property, nullptr);
}

void Material::EnableKeyword(std::string_view keyword) {
    if (!keywords_.contains(keyword))
        keywords_.emplace(keyword);
}
void Material::DisableKeyword(std::string_view keyword) {
    auto it = keywords_.find(keyword);
    if (it != keywords_.end())
        keywords_.erase(it);
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.contains(keyword);
}

void Material::Register(std::shared_ptr<Material> material) {
    // Replaces an entry of the same name; objects that already hold the old material keep it. The
    // key is the name at this moment, so a later rename does not move the entry.
    if (material)
        Put(Library(), material->name, material);
}

std::shared_ptr<Material> Material::Named(std::string_view name) {
    auto it = Library().find(name);
    if (it != Library().end())
        return it->second;
    auto made = std::make_shared<Material>();
    made->name = std::string(name);
    Library().emplace(made->name, made);
    return made;
}

void Material::ClearRegistered() {
    // Drops just the library's references: materials still held elsewhere live on, but Named will
    // make new ones.
    Library().clear();
}
