#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class Material;

// Reads the "materials" of a scene or prefab file (docs/scene-format.md): named
// materials with colour, float, integer and texture properties and keywords.
// They are checked whole here; Define then makes each the material of its name,
// so that fields and renderers naming it share it.
class MaterialDataReader {
  public:
    using Json = nlohmann::ordered_json;

    // False with `where` ("material 'Name'", or an index when the name is missing)
    // and `error` saying what is wrong.
    bool Read(const Json& list, std::string& where, std::string& error);

    // Fills the material of each declared name in place (Material::Named), so
    // that whoever already holds that name sees the file's properties.
    void Define() const;

  private:
    bool ReadOne(const Json& j, std::string& error);

    std::vector<std::shared_ptr<const Material>> materials_;
};
