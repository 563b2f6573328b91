#pragma once

#include <memory>

#include "app/AppOptions.h"
#include "platform/engine/Engine.h"

class PreferenceStore;
class CurlHttpTransport;
class BundleCache;
class BulletPhysicsWorld;
class ModelAnimationBackend;
class ArSession;

// What one run of the application stands on besides its loop: the preference
// store, the settings (build defaults, the settings file, --server), the HTTP
// transport polled once per frame, the bundle cache, physics and model animation. Both the
// headless and the windowed runner build one before the first frame.
class AppServices : public FrameService {
  public:
    explicit AppServices(const AppOptions& options);
    ~AppServices() override;
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Registers every type and scene on the engine and joins its frames.
    void Attach(Engine& engine);
    void Detach(Engine& engine);

    void BeginFrame() override;
    PreferenceStore& Store() { return *store_; }

  private:
    const AppOptions& options_;
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<CurlHttpTransport> http_;
    std::unique_ptr<BundleCache> bundles_;
    std::unique_ptr<BulletPhysicsWorld> physics_;
    std::unique_ptr<ModelAnimationBackend> animation_;
    std::unique_ptr<ArSession> ar_; // opens the camera only while a scene has image targets
};
