#pragma once

#include <string>

// The files of one open bundle, by their path in the archive ("models/heart.glb").
// This is how prefab components reach the data their fields name: a model renderer
// whose "model" field says "models/heart.glb" reads those bytes here and builds its
// meshes. Implemented by AssetBundle; tests may supply their own.
class BundleAssets {
  public:
    virtual ~BundleAssets() = default;

    virtual bool HasFile(const std::string& path) const = 0;
    // False, with `error` saying why, when there is no such file, it is damaged, or the
    // bundle has been unloaded.
    virtual bool ReadFile(const std::string& path, std::string& bytes, std::string& error) const = 0;
};
