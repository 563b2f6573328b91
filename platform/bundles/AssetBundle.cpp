/*
 * Opens a zip archive with a manifest and turns its prefabs into live scene objects. Open checks
 * the manifest against the archive's contents; ReadAhead may then load prefabs and audio into
 * memory, and LoadAsset takes them from there or from the archive. LoadAsset registers audio and
 * pictures before it instantiates the prefab, then lets components fetch their own files through
 * ReadFile. A non-null archive_ is what "loaded" means, and Unload gives it up for good.
 */
#include "platform/bundles/AssetBundle.h"

#include "platform/bundles/BundleAssetUser.h"
#include "platform/bundles/ZipArchive.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/scenes/SceneFile.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <thread>

namespace {

constexpr const char* kManifestFile = "manifest.json";
// A manifest lists file names only; anything bigger is not one.
constexpr std::size_t kManifestLimit = 1024 * 1024;

// Larger pictures are refused rather than decoded.
constexpr int kMaxPictureSide = 8192;

bool EndsWith(const std::string& path, std::string_view suffix) {
    // The strict comparison means a path that is nothing but the suffix does not match. Case
    // counts, so ".OGG" is not taken for audio.
    return path.size() > suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsAudioFile(const std::string& path) {
    return EndsWith(path, ".ogg") || EndsWith(path, ".wav");
}

bool IsPictureFile(const std::string& path) {
    return EndsWith(path, ".png") || EndsWith(path, ".jpg") || EndsWith(path, ".jpeg");
}

// The picture in `bytes` as a texture named `path`; null with `error` when it is none.
std::shared_ptr<Texture> DecodePicture(const std::string& path, const std::string& bytes,
                                       std::string& error) {
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // The decoder takes its size as an int, so a longer buffer is cut at the largest value rather
    // than wrapping negative.
    const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX));
    int width = 0;
    int height = 0;
    int channels = 0;
    // Only the header is read here, so an oversized picture is refused before memory for its
    // pixels is allocated.
    if (!stbi_info_from_memory(data, size, &width, &height, &channels) || width > kMaxPictureSide ||
        height > kMaxPictureSide) {
        error = "'" + path + "' is not a picture of at most " + std::to_string(kMaxPictureSide) +
                " pixels a side";
        return nullptr;
    }
    // The 4 forces RGBA whatever the file holds, so the copy below is width * height * 4 bytes: 24
    // for a 2 by 3 picture. `channels` still receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (!pixels) {
        error = "'" + path + "' cannot be decoded";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = path;
    texture->width = width;
    texture->height = height;
    texture->pixels.assign(pixels,
                           pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return texture;
}

} // namespace

AssetBundle::AssetBundle(std::unique_ptr<ZipArchive> archive, BundleManifest manifest, std::size_t fileLimit)
    : archive_(std::move(archive)), manifest_(std::move(manifest)), fileLimit_(fileLimit) {}

// Defined here, where ZipArchive is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
AssetBundle::~AssetBundle() = default;

std::unique_ptr<AssetBundle> AssetBundle::Open(const std::string& path, std::size_t fileLimit,
                                               std::string& error) {
    std::unique_ptr<ZipArchive> archive = ZipArchive::Open(path, error);
    if (!archive)
        return nullptr;
    std::string text;
    if (!archive->Read(kManifestFile, kManifestLimit, text, error))
        return nullptr;
    BundleManifest manifest;
    if (!BundleManifest::Parse(text, manifest, error))
        return nullptr;
    // Checks presence only, without reading contents; damaged data shows up in VerifyFiles or when
    // the file is read.
    for (const std::string& file : manifest.files) {
        if (!archive->Contains(file)) {
            error = "manifest.json lists '" + file + "', which the archive does not hold";
            return nullptr;
        }
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<AssetBundle>(new AssetBundle(std::move(archive), std::move(manifest), fileLimit));
}

std::vector<std::string> AssetBundle::AllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& [asset, prefab] : manifest_.assets)
        names.push_back(asset);
    return names;
}

bool AssetBundle::VerifyFiles(std::string& error) const {
    if (!archive_) {
        error = "bundle \"" + Name() + "\" is unloaded";
        return false;
    }
    return archive_->VerifyAll(fileLimit_, error);
}

bool AssetBundle::ReadAhead(std::string& error) {
    for (const auto& [asset, prefab] : manifest_.assets) {
        // Several assets may share one prefab, which is then read once.
        if (!readAhead_.contains(prefab) && !ReadFile(prefab, readAhead_[prefab], error))
            return false;
    }
    for (const std::string& file : manifest_.files) {
        // Pictures are not read ahead; LoadAsset reads those it needs from the archive.
        if (IsAudioFile(file) && !ReadFile(file, readAhead_[file], error))
            return false;
    }
    return true;
}

bool AssetBundle::Contains(const std::string& assetName) const {
    return manifest_.PrefabOf(assetName) != nullptr;
}

SceneObject* AssetBundle::LoadAsset(const std::string& assetName, SceneObject* parent) {
    // Every failure leaves through here, so each one logs a single line and returns null.
    auto fail = [&](const std::string& why) -> SceneObject* {
        Log::Error("Bundle \"" + Name() + "\": cannot load \"" + assetName + "\": " + why);
        return nullptr;
    };
    if (!IsLoaded())
        return fail("the bundle is unloaded");
    const std::string* prefabFile = manifest_.PrefabOf(assetName);
    if (!prefabFile)
        return fail("the bundle has no such asset");
    // Read ahead, or from the archive now.
    auto read = [&](const std::string& path, std::string& bytes, std::string& error) {
        // The bytes are copied rather than moved out, so the same asset can be loaded again
        // without the archive.
        if (auto ahead = readAhead_.find(path); ahead != readAhead_.end()) {
            bytes = ahead->second;
            return true;
        }
        return archive_->Read(path, fileLimit_, bytes, error);
    };
    std::string text;
    std::string error;
    if (!read(*prefabFile, text, error))
        return fail(error);

    // Clip fields name a bundle's audio file by its path; the audio layer must know the
    // clip before the prefab's fields are set.
    for (const std::string& file : manifest_.files) {
        if (!IsAudioFile(file))
            continue;
        std::string bytes;
        if (!read(file, bytes, error))
            return fail(error);
        AudioBackend::Current().AddClip(file, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    // Pictures the prefab names by their path (a material's texture, an image's sprite)
    // become pictures of that name; the others are not decoded.
    for (const std::string& file : manifest_.files) {
        // The search includes the JSON quotes, so "a.png" is not found inside "data.png". This is
        // a plain text search: the path has to appear in the prefab exactly as the manifest spells
        // it.
        if (!IsPictureFile(file) || text.find('"' + file + '"') == std::string::npos)
            continue;
        std::string bytes;
        if (!archive_->Read(file, fileLimit_, bytes, error))
            return fail(error);
        std::shared_ptr<Texture> texture = DecodePicture(file, bytes, error);
        if (!texture)
            return fail(error);
        // The sprite covers the entire picture, so the prefab can use the path as a sprite name as
        // well as a texture name.
        const Rect whole{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
        Sprite::Register(Sprite::Create(texture, whole, {0.5f, 0.5f}, 100));
    }

    // The suspension has to be on the scene that receives the instance: the parent's when there is
    // one, otherwise the active scene.
    Scene& scene = parent ? parent->GetScene() : Engine::Current().ActiveScene();
    // Held across instantiation and asset resolution so that Awake sees built meshes.
    Scene::WakeSuspension suspension(scene);
    SceneObject* instance = InstantiatePrefab(text, Name() + "/" + *prefabFile, parent, error);
    if (!instance)
        return fail(error);

    std::vector<Component*> components;
    instance->GetComponentsInChildren<Component>(components, true);
    for (Component* component : components) {
        auto* user = dynamic_cast<BundleAssetUser*>(component);
        // Components that do not implement BundleAssetUser give null and are passed over. The
        // first one that cannot get its files abandons the entire instance.
        if (user && !user->ResolveBundleAssets(*this, error)) {
            // Inactive first, so the half-made instance never wakes before it goes.
            instance->SetActive(false);
            Destroy(instance);
            return fail(component->Object().Path() + ": " + error);
        }
    }
    // Recorded only after full success, so Unload deals with finished instances alone.
    instances_.emplace_back(instance);
    return instance;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects) {
        for (Ref<SceneObject>& instance : instances_) {
            // An instance may already have been destroyed elsewhere; its Ref then gives null and
            // is skipped.
            if (SceneObject* object = instance.Get())
                Destroy(object);
        }
    }
    // The list is emptied in both cases, so instances spared by Unload(false) are out of reach of
    // a later Unload(true).
    instances_.clear();
    readAhead_.clear();
    // Closing frees the archive's whole directory (milliseconds for thousands of entries): on a
    // thread of its own, so that the frame that spawns the model does not wait for it.
    if (archive_)
        std::thread([archive = std::move(archive_)] {}).detach();
}

// Asks the archive rather than the manifest, so a file the manifest does not list is found too;
// false once unloaded.
bool AssetBundle::HasFile(const std::string& path) const {
    return archive_ && archive_->Contains(path);
}

// Goes to the archive each time and does not look in readAhead_, which ReadAhead fills through
// this very method.
bool AssetBundle::ReadFile(const std::string& path, std::string& bytes, std::string& error) const {
    if (!archive_) {
        error = "bundle \"" + Name() + "\" is unloaded";
        return false;
    }
    return archive_->Read(path, fileLimit_, bytes, error);
}
