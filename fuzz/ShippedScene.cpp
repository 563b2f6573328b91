/*
 * Drives the program's scenes with a clock, store, cache and transport made for this run. The
 * constructor makes those services current, then registers types and scenes. Open asks for a scene
 * and lets Run step it in, and Run answers the waiting requests before each frame. The global
 * setters receive addresses inside Parts, so Parts must live as long as scenes run.
 */
#include "fuzz/ShippedScene.h"

#include "app/RegisterAllTypes.h"
#include "app/RegisterScenes.h"
#include "core/ActiveSettings.h"
#include "platform/bundles/BundleCache.h"
#include "platform/device/AppSettings.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/http/HttpTransport.h"
#include "platform/http/WebRequest.h"
#include "platform/store/MemoryPreferenceStore.h"

#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

namespace {
// Every request waits for the next frame's answer, as from a server that answers at once.
class AnsweringTransport : public HttpTransport {
  public:
    void Start(const std::shared_ptr<WebRequest>& request) override { pending_.push_back(request); }
    void AnswerAll(std::string_view answer) {
        // Completing a request may start another, which would grow the list under the loop.
        // Swapping it out first leaves new requests for the next call: a chain of three takes
        // three calls.
        std::vector<std::weak_ptr<WebRequest>> pending;
        pending.swap(pending_);
        for (const auto& waiting : pending)
            if (std::shared_ptr<WebRequest> request = waiting.lock())
                request->Complete(200, std::string(answer));
    }

  private:
    // Held weakly, so a request its sender has dropped is skipped instead of completed.
    std::vector<std::weak_ptr<WebRequest>> pending_;
};

const std::filesystem::path& CacheFolder() {
    static const auto* folder = [] {
        // Never freed, so the exit handler can still read the path whatever the order of static
        // destruction.
        auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("arclass-fuzz-scene-" + std::to_string(::getpid())));
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(CacheFolder(), ec);
        });
        return path;
    }();
    return *folder;
}
} // namespace

struct ShippedScene::Parts {
    MemoryPreferenceStore store;
    AnsweringTransport transport;
    // Bundles are cached in a folder of this run, removed at exit.
    BundleCache bundles{CacheFolder()};
    // Declared last and so destroyed first, before the services its scenes use.
    Engine engine{std::make_unique<FixedStepClock>(0.1)};
};

ShippedScene::ShippedScene() : parts_(std::make_unique<Parts>()) {
    Log::SetConsoleEnabled(false);
    PreferenceStore::SetCurrent(&parts_->store);
    BundleCache::SetCurrent(&parts_->bundles);
    HttpTransport::SetCurrent(&parts_->transport);
    AppSettings settings = AppSettings::Defaults();
    settings.serverUrl = "https://arclass.test/";
    settings.challengeUrl = "https://arclass.test/";
    ActiveSettings::Set(settings);
    RegisterAllTypes(Registry::Global());
    InstallSubtreeCloner(parts_->engine);
    RegisterScenes(parts_->engine.Scenes(), ARCLASS_SCENE_DIR);
}

// Defined here because unique_ptr needs the complete Parts, which the header only declares.
ShippedScene::~ShippedScene() = default;

ShippedScene& ShippedScene::Instance() {
    // Never destroyed: at exit the engine's own registries (video players, sprites) are gone first.
    static ShippedScene* scene = new ShippedScene;
    return *scene;
}

void ShippedScene::Open(const std::string& scene, std::string_view answer) {
    SceneManager::LoadSceneAsync(scene);
    Run(answer, 10);
}

void ShippedScene::Run(std::string_view answer, int frames) {
    for (int i = 0; i < frames; ++i) {
        // A request sent during one frame completes just before the next; one sent in the last
        // frame waits for the next Run.
        parts_->transport.AnswerAll(answer);
        parts_->engine.Frame();
    }
}

Scene& ShippedScene::Active() {
    return parts_->engine.ActiveScene();
}

SceneObject* ShippedScene::Find(const std::string& path) {
    return parts_->engine.ActiveScene().Find(path);
}
