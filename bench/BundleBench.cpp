// Bundle delivery: opening a cached 50 MB bundle and spawning its model, and
// downloading the same bundle over loopback through our HTTP client and bundle
// cache versus plain libcurl (what the curl tool gets) in the same run.
//
// The file is served by a small cpp-httplib server started here, or by the server at
// ARCLASS_BENCH_BUNDLE_URL when that is set (e.g. arclass-server serving the file as
// <content>/bundles/bench_50mb.zip); the bench then writes the file it expects to
// ARCLASS_BENCH_BUNDLE_FILE first if that is set too.
#include <benchmark/benchmark.h>

#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleAssetUser.h"
#include "platform/bundles/BundleAssets.h"
#include "platform/bundles/BundleCache.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleRequest.h"
#include "platform/bundles/BundleWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/registry/Registry.h"
#include "platform/http/CurlHttpTransport.h"

#include <curl/curl.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace {

constexpr std::size_t kModelBytes = 50u * 1024u * 1024u;

// Reads the model its field names, as the renderer's model component does.
struct BenchModel : Behaviour, BundleAssetUser {
    std::string model;
    std::size_t bytes = 0;
    bool ResolveBundleAssets(const BundleAssets& assets, std::string& error) override {
        std::string data;
        if (!assets.ReadFile(model, data, error))
            return false;
        bytes = data.size();
        return true;
    }
};

std::filesystem::path BenchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "arclass-bundle-bench-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

// A bundle of ~50 MB: one template whose model is incompressible, so the archive is
// as large as the model.
const std::string& BundleBytes() {
    static const std::string bytes = [] {
        std::string model(kModelBytes, '\0');
        std::mt19937_64 random(7);
        for (std::size_t i = 0; i + 8 <= model.size(); i += 8) {
            std::uint64_t value = random();
            std::memcpy(model.data() + i, &value, 8);
        }
        BundleManifest manifest;
        manifest.format = BundleManifest::kFormatVersion;
        manifest.name = "bench";
        manifest.assets = {{"BenchModel", "prefabs/BenchModel.json"}};
        manifest.files = {"prefabs/BenchModel.json", "models/bench.glb"};
        BundleWriter writer;
        writer.Add("manifest.json", manifest.ToJsonText());
        writer.Add("prefabs/BenchModel.json", R"({"objects": [{"name": "BenchModel", "components": [
            {"type": "BenchModel", "fields": {"model": "models/bench.glb"}}]}]})");
        writer.Add("models/bench.glb", std::move(model));
        std::string error;
        std::filesystem::path path = BenchFolder() / "bench_50mb.zip";
        if (!writer.Write(path.string(), error))
            std::abort();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

void OpenCachedBundleAndSpawn(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Registry::Global().Add<BenchModel>("BenchModel").Field("model", &BenchModel::model);
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    SceneObject* parent = engine.ActiveScene().CreateObject("ContentParent");
    BundleCache cache(BenchFolder() / "open");
    BundleCache::SetCurrent(&cache);
    const std::string url = "http://127.0.0.1/bundles/bench_50mb.zip";
    std::string error;
    if (!cache.Store(url, 1, 0, BundleBytes(), error))
        state.SkipWithError(error.c_str());
    for (auto _ : state) {
        auto request = BundleRequest::Get(url, 1, 0);
        request->SendWebRequest();
        std::shared_ptr<AssetBundle> bundle = request->Bundle();
        SceneObject* model = bundle ? bundle->LoadAsset("BenchModel", parent) : nullptr;
        if (!model || model->GetComponent<BenchModel>()->bytes != kModelBytes) {
            state.SkipWithError("the cached bundle did not spawn");
            break;
        }
        bundle->Unload(false);
        state.PauseTiming();
        Destroy(model);
        engine.Frame();
        state.ResumeTiming();
    }
    BundleCache::SetCurrent(nullptr);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BundleBytes().size()));
}
BENCHMARK(OpenCachedBundleAndSpawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cache's share of a download: write and flush the temporary file, read every
// entry through, rename it into place, open the bundle.
void StoreDownloadedBundle(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    BundleCache cache(BenchFolder() / "store");
    const std::string& bytes = BundleBytes();
    std::string error;
    for (auto _ : state) {
        if (!cache.Store("http://127.0.0.1/bundles/bench_50mb.zip", 1, 0, bytes, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BundleBytes().size()));
}
BENCHMARK(StoreDownloadedBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

// The address of the 50 MB bundle, served for the whole run.
const std::string& BundleUrl() {
    static std::unique_ptr<httplib::Server> server;
    static std::thread thread;
    static const std::string url = [] {
        if (const char* file = std::getenv("ARCLASS_BENCH_BUNDLE_FILE")) {
            std::ofstream(file, std::ios::binary) << BundleBytes();
        }
        if (const char* given = std::getenv("ARCLASS_BENCH_BUNDLE_URL"))
            return std::string(given);
        BundleBytes();
        server = std::make_unique<httplib::Server>();
        server->set_mount_point("/bundles", BenchFolder().string());
        int port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([] { server->listen_after_bind(); });
        std::atexit([] {
            server->stop();
            thread.join();
        });
        return "http://127.0.0.1:" + std::to_string(port) + "/bundles/bench_50mb.zip";
    }();
    return url;
}

std::size_t CurlToMemory(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The baseline: one libcurl transfer into memory, as fast as curl goes.
void CurlDownload(benchmark::State& state) {
    const std::string& url = BundleUrl();
    for (auto _ : state) {
        std::string body;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, CurlToMemory);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        CURLcode result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (result != CURLE_OK || body.size() != BundleBytes().size()) {
            state.SkipWithError("curl download failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BundleBytes().size()));
}
BENCHMARK(CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// Through WebRequest, CurlHttpTransport and the cache: the transfer, writing the
// temporary file, checking every entry, renaming it into place, opening the bundle.
// Arg: milliseconds between polls (0: poll continuously; 16: once per 60 Hz frame).
void BundleDownload(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const std::string& url = BundleUrl();
    CurlHttpTransport transport;
    HttpTransport::SetCurrent(&transport);
    BundleCache cache(BenchFolder() / "download");
    BundleCache::SetCurrent(&cache);
    const auto frame = std::chrono::milliseconds(state.range(0));
    for (auto _ : state) {
        cache.ClearCache();
        auto request = BundleRequest::Get(url, 1, 0);
        request->SendWebRequest();
        while (!request->IsDone()) {
            transport.Poll();
            if (frame.count() > 0)
                std::this_thread::sleep_for(frame);
        }
        if (!request->Bundle()) {
            state.SkipWithError(request->Error().c_str());
            break;
        }
    }
    BundleCache::SetCurrent(nullptr);
    HttpTransport::SetCurrent(nullptr);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BundleBytes().size()));
}
BENCHMARK(BundleDownload)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
