/*
 * Builds the long-lived services in the constructor and publishes most of them through static
 * setters, so that code elsewhere reaches them without a pointer to this object. Settings come
 * first because the transport's limits and the camera are derived from them. Attach then connects
 * the services to an engine and Detach disconnects them, while BeginFrame drives the transport and
 * video once per frame. The destructor withdraws the published pointers before the members they
 * point to are destroyed.
 */
#include "app/AppServices.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/CameraCalibrationFile.h"
#include "app/ModelViewer.h"
#include "app/RegisterAllTypes.h"
#include "app/RegisterScenes.h"
#include "catalogue/KeptAnswers.h"
#include "core/ActiveSettings.h"
#include "platform/ar/ArSession.h"
#include "platform/bundles/BundleCache.h"
#include "platform/device/AppSettings.h"
#include "platform/device/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/AnimationBackend.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/http/CurlHttpTransport.h"
#include "platform/physics/BulletPhysicsWorld.h"
#include "platform/render/ImageFiles.h"
#include "platform/render/ModelAnimationBackend.h"
#include "platform/render/ModelRenderer.h"
#include "platform/store/PreferenceStore.h"
#include "platform/video/VideoPlayer.h"

namespace {
// The application's own pictures (icons, page dots, the default avatar), named
// after their files, for the sprite names that scene files use.
void RegisterBuiltInSprites(const std::filesystem::path& folder) {
    std::error_code ec;
    // With an error code a folder that can't be opened gives an empty loop rather than an
    // exception, and the error is reported after it. The extension test is case-sensitive, and
    // "dot.png" yields the texture name "dot". An unreadable picture costs only itself.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".png")
            continue;
        auto texture = std::make_shared<Texture>();
        texture->name = entry.path().stem().string();
        if (!ReadImage(entry.path().string(), texture->width, texture->height, texture->pixels)) {
            Log::Error("Built-in picture could not be read: " + entry.path().string());
            continue;
        }
        Rect whole{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
        Sprite::Register(Sprite::Create(texture, whole, {0.5f, 0.5f}, 100));
    }
    if (ec)
        Log::Error("Built-in pictures folder missing: " + folder.string());
}

// A base address ends in "/" so that endpoint paths append as written.
std::string WithSlash(std::string url) {
    if (!url.empty() && url.back() != '/')
        url += '/';
    return url;
}
// The settings' time limits and extra authorities, `caFile` (the command line's) first.
CurlHttpTransport::Limits TransportLimits(const AppSettings& settings, const std::string& caFile) {
    using std::chrono::milliseconds;
    CurlHttpTransport::Limits limits;
    // Seconds become rounded milliseconds, so 2.5 gives 2500. The stall limit is rounded up
    // instead and kept at 1 or more: 2.2 becomes 3, and 0.3 or 0 becomes 1.
    limits.connect = milliseconds(std::lround(settings.connectSeconds * 1000));
    // curl counts a stall in whole seconds.
    limits.lowSpeedTime = std::chrono::seconds(std::max(1L, std::lround(std::ceil(settings.stallSeconds))));
    limits.call = milliseconds(std::lround(settings.callSeconds * 1000));
    limits.caFile = caFile.empty() ? settings.caFile : caFile;
    // The check only reports. An unreadable file stays in the limits and construction goes on.
    if (!limits.caFile.empty()) {
        // A missing file would fail every https request with curl's words only: say which file.
        if (!std::ifstream(limits.caFile))
            Log::Error("Cannot read the certificate authorities file " + limits.caFile);
        else
            Log::Info("Trusting the certificate authorities in " + limits.caFile);
    }
    return limits;
}
} // namespace

// Only a reference to the options is kept, and Attach reads the scene folder through it, so the
// caller's AppOptions must outlive this object.
AppServices::AppServices(const AppOptions& options) : options_(options) {
    store_ = PreferenceStore::Open(options.dataDir, PreferenceStore::KeyStorage::Platform);
    PreferenceStore::SetCurrent(store_.get());
    Device::SetDataFolder(options.dataDir);
    KeptAnswers::SetFolder(options.dataDir);

    AppSettings settings = AppSettings::Load(options.dataDir + "/settings.json");
    if (!options.serverUrl.empty()) {
        // The demo server also takes challenge submissions: point both at it
        // unless a settings file names another challenge server.
        const std::string server = WithSlash(options.serverUrl);
        // The comparison is by value: a settings file that spells out the default challenge
        // address is treated like one that leaves it out, and --server replaces it.
        if (settings.challengeUrl == AppSettings::Defaults().challengeUrl)
            settings.challengeUrl = server;
        settings.serverUrl = server;
    }
    Log::Info("Content server " + settings.serverUrl);
    // This must follow the --server handling, or readers of the active settings would see the old
    // addresses. The command line's camera and authorities file are not written back; they go only
    // to the session and the transport below.
    ActiveSettings::Set(settings);

    http_ = std::make_unique<CurlHttpTransport>(TransportLimits(settings, options.caFile));
    HttpTransport::SetCurrent(http_.get());
    bundles_ = std::make_unique<BundleCache>(options.dataDir);
    bundles_->SetBackgroundChecks(true);
    BundleCache::SetCurrent(bundles_.get());
    // Models named by scene files (not by bundles) live beside the scenes.
    ModelRenderer::SetContentFolder(options.sceneDir);
    ModelViewer::SetFile(options.viewFile);
    animation_ = std::make_unique<ModelAnimationBackend>();
    AnimationBackend::Install(animation_.get());
    RegisterBuiltInSprites(ARCLASS_ASSET_DIR "/sprites");
    VideoPlayer::SetClipFolder(ARCLASS_ASSET_DIR "/videos");

    ArSession::Options ar;
    ar.camera = options.camera.empty() ? settings.camera : options.camera;
    ar.calibration = ReadCameraCalibration(options.dataDir);
    ar_ = std::make_unique<ArSession>(ar);
    ArCamera::SetCurrent(ar_.get());
}

// Pointers are withdrawn in the reverse of the order they were published. The members are
// destroyed after this body, also in reverse, so the store, declared first among them, goes last.
AppServices::~AppServices() {
    ArCamera::SetCurrent(nullptr);
    AnimationBackend::Install(nullptr);
    BundleCache::SetCurrent(nullptr);
    HttpTransport::SetCurrent(nullptr);
    PreferenceStore::SetCurrent(nullptr);
}

void AppServices::Attach(Engine& engine) {
    RegisterAllTypes(Registry::Global());
    InstallSubtreeCloner(engine);
    RegisterScenes(engine.Scenes(), options_.sceneDir);
    // The physics world is made here and not in the constructor. The engine gets a bare pointer
    // while this object keeps ownership, so Detach has to run before this object is destroyed.
    physics_ = std::make_unique<BulletPhysicsWorld>();
    engine.SetPhysics(physics_.get());
    engine.AddService(this);
    engine.AddService(ar_.get());
}

// Undoes Attach's services and physics in reverse order; the registered types and scenes stay.
void AppServices::Detach(Engine& engine) {
    engine.RemoveService(ar_.get());
    engine.RemoveService(this);
    engine.SetPhysics(nullptr);
}

void AppServices::BeginFrame() {
    http_->Poll();
    VideoPlayer::HandOverFrames();
}
