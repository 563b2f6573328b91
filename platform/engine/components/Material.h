#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Texture.h"

// A shader name with named colour, float, integer and texture properties and
// shader keywords. Renderers share materials by pointer, so a change shows on
// every renderer that uses one; copying makes an independent instance. The
// renderer reads the properties; the engine only keeps them.
class Material {
  public:
    // A new material has the main colour "_Color" (white), as the standard shader does.
    explicit Material(std::string shaderName = "Standard");
    // An instance: the same shader, properties and keywords, named "<name> (Instance)".
    Material(const Material& other);
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader;
    // Draw order: 2000 opaque geometry, 3000 transparent.
    int renderQueue = 2000;

    // True when any property of that name (colour, float, integer, texture) is set.
    bool HasProperty(std::string_view property) const;

    // Missing properties read as all-zero colour, 0 and null.
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetInt(std::string_view property, int value);
    int GetInt(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> GetTexture(std::string_view property) const;

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    std::shared_ptr<const Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<const Texture> texture) {
        SetTexture("_MainTex", std::move(texture));
    }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    std::vector<std::string> ShaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }

    // Materials by the names scene files use. Whoever loads a model or bundle
    // registers its materials first; an unknown name gets a new material of that
    // name, registered, so that every object naming it still shares it.
    static void Register(std::shared_ptr<Material> material);
    static std::shared_ptr<Material> Named(std::string_view name);
    static void ClearRegistered();

    const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }
    const std::map<std::string, int, std::less<>>& Ints() const { return ints_; }

  private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
};
