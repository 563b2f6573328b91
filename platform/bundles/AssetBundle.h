#pragma once

#include "platform/bundles/BundleAssets.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/engine/Ref.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SceneObject;
class ZipArchive;

// An opened bundle archive (docs/bundle-format.md): its manifest, its templates and
// its files. One thread at a time: the cache opens it on a worker and hands it to the main thread.
class AssetBundle : public BundleAssets {
  public:
    ~AssetBundle() override;
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // Nothing, with `error` saying why, when the file is not a zip archive or holds no
    // valid manifest, or a file the manifest lists is missing. No file read from the
    // bundle may be larger than `fileLimit` bytes.
    static std::unique_ptr<AssetBundle> Open(const std::string& path, std::size_t fileLimit,
                                             std::string& error);

    const std::string& Name() const { return manifest_.name; }
    const BundleManifest& Manifest() const { return manifest_; }
    // Template names in manifest order.
    std::vector<std::string> AllAssetNames() const;
    bool Contains(const std::string& assetName) const;
    bool IsLoaded() const { return archive_ != nullptr; }
    // Reads every file to its end; false, with `error` naming the damaged file, when one
    // does not match its CRC or is over the file limit. The cache checks downloads with it.
    bool VerifyFiles(std::string& error) const;
    // Reads every template's prefab and every audio clip now, so that LoadAsset (on the main
    // thread) only builds objects from them; the cache does it on its worker thread. False, with
    // `error` naming the file, when one cannot be read.
    bool ReadAhead(std::string& error);

    // Instantiates the template `assetName` (its prefab in the scene format) under
    // `parent`, or as a root of the active scene when parent is null. The instance's
    // objects wake together once every field is set and every BundleAssetUser has its
    // files. On failure nothing is left in the scene, a line naming the bundle, the
    // template and the fault is logged, and the result is null.
    SceneObject* LoadAsset(const std::string& assetName, SceneObject* parent = nullptr);

    // Closes the archive. Instances made by LoadAsset are destroyed too when
    // `unloadAllLoadedObjects` is true, and keep living (with what they built from the
    // bundle's files) when it is false. Later loads and reads fail.
    void Unload(bool unloadAllLoadedObjects);

    // BundleAssets: files by their path inside the archive.
    bool HasFile(const std::string& path) const override;
    bool ReadFile(const std::string& path, std::string& bytes, std::string& error) const override;

  private:
    AssetBundle(std::unique_ptr<ZipArchive> archive, BundleManifest manifest, std::size_t fileLimit);

    std::unique_ptr<ZipArchive> archive_;
    BundleManifest manifest_;
    std::size_t fileLimit_;
    std::vector<Ref<SceneObject>> instances_;
    // Files read by ReadAhead, by path; released by Unload.
    std::map<std::string, std::string> readAhead_;
};
