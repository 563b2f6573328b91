#pragma once

#include <string>

class BundleAssets;

// Implemented (next to Component) by a component whose author-set fields name files of
// the bundle it came from. AssetBundle::LoadAsset calls ResolveBundleAssets on every such
// component of a new instance once all its fields are set and before any Awake, so the
// component can read its files and keep what it built from them: the bundle may be
// unloaded right after, and instances outlive it.
class BundleAssetUser {
  public:
    virtual ~BundleAssetUser() = default;

    // False, with `error` saying why (e.g. "no file 'models/heart.glb' in the archive"),
    // fails the whole load.
    virtual bool ResolveBundleAssets(const BundleAssets& assets, std::string& error) = 0;
};
