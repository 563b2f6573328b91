// Bundle delivery: opening a cached 50 MB bundle and spawning its model, and
// downloading the same bundle over loopback through our HTTP client and bundle
// cache versus curl (the program, and libcurl into memory) in the same run.
//
// The file is served by arclass-server (the one built next to this bench, started here
// with --demo on a free port and a temporary content folder holding the bundle), or by
// a small cpp-httplib server started here when that program is not built; the line
// "bundle server: ..." on standard error says which.
#include <benchmark/benchmark.h>

#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleAssetUser.h"
#include "platform/bundles/BundleAssets.h"
#include "platform/bundles/BundleCache.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleRequest.h"
#include "platform/bundles/BundleWriter.h"
#include "platform/bundles/ZipArchive.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/registry/Registry.h"
#include "platform/http/CurlHttpTransport.h"

#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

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

// Opening a cached bundle of as many entries as the cache accepts, frame by frame as the
// downloader does: the longest frame, the frame that spawns the model, and the frames stepped
// until then (empty frames here, so many). Arg 0
// opens the archive on the main thread within the frame that asks for it; 1 on a worker, handed
// over at a later frame.
void LongestFrameOpeningManyEntries(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Registry::Global().Add<BenchModel>("BenchModel").Field("model", &BenchModel::model);
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    SceneObject* parent = engine.ActiveScene().CreateObject("ContentParent");
    BundleCache cache(BenchFolder() / "entries");
    cache.SetBackgroundChecks(state.range(0) != 0);
    BundleCache::SetCurrent(&cache);
    const std::string url = "http://127.0.0.1/bundles/many_entries.zip";
    BundleManifest manifest;
    manifest.format = BundleManifest::kFormatVersion;
    manifest.name = "entries";
    manifest.assets = {{"BenchModel", "prefabs/BenchModel.json"}};
    manifest.files = {"prefabs/BenchModel.json", "models/bench.glb"};
    BundleWriter writer;
    writer.Add("prefabs/BenchModel.json", R"({"objects": [{"name": "BenchModel", "components": [
        {"type": "BenchModel", "fields": {"model": "models/bench.glb"}}]}]})");
    writer.Add("models/bench.glb", std::string(1024, 'm'));
    for (std::uint64_t i = 0; manifest.files.size() + 1 < ZipArchive::kMaxEntries; ++i) {
        manifest.files.push_back("labels/" + std::to_string(i) + ".txt");
        writer.Add(manifest.files.back(), "label " + std::to_string(i));
    }
    writer.Add("manifest.json", manifest.ToJsonText());
    std::string error;
    const std::filesystem::path archive = BenchFolder() / "many_entries.zip";
    std::shared_ptr<AssetBundle> stored;
    if (!writer.Write(archive.string(), error) ||
        !(stored = cache.Store(
              url, 1, 0,
              [&] {
                  std::ifstream in(archive, std::ios::binary);
                  return std::string(std::istreambuf_iterator<char>(in), {});
              }(),
              error))) {
        state.SkipWithError(error.c_str());
        return;
    }
    stored.reset();
    double longest = 0;
    // The frame that takes the bundle and spawns the model: what is left on the main thread.
    double handover = 0;
    double frames = 0;
    for (auto _ : state) {
        std::shared_ptr<BundleRequest> request = BundleRequest::Get(url, 1, 0);
        SceneObject* model = nullptr;
        for (int frame = 0; !model; ++frame) {
            const auto begin = std::chrono::steady_clock::now();
            if (frame == 0)
                request->SendWebRequest();
            if (request->IsDone()) {
                std::shared_ptr<AssetBundle> bundle = request->Bundle();
                model = bundle ? bundle->LoadAsset("BenchModel", parent) : nullptr;
                if (!model) {
                    state.SkipWithError("the cached bundle did not spawn");
                    return;
                }
                bundle->Unload(false);
            }
            engine.Frame();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
            longest = std::max(longest, took.count());
            if (model)
                handover = std::max(handover, took.count());
            frames += 1;
        }
        state.PauseTiming();
        Destroy(model);
        engine.Frame();
        state.ResumeTiming();
    }
    BundleCache::SetCurrent(nullptr);
    state.counters["longest_frame_ms"] = longest;
    state.counters["handover_frame_ms"] = handover;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(LongestFrameOpeningManyEntries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Caching a bundle held in memory: write the temporary file, open it and read every
// entry through, flush it, rename it into place.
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

// A program started with an argument vector (no shell), its output sent to files; its
// process id, or -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& out,
            const std::filesystem::path& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// The program's exit code, or -1 when it did not end normally.
int WaitFor(pid_t pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string ReadText(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// arclass-server as the build places it: <build>/bin, next to this bench's <build>/bench.
std::filesystem::path ServerProgram() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path().parent_path() / "bin" / "arclass-server";
}

// arclass-server --demo on a free loopback port, serving <folder>/content; its address, or
// empty when it does not start.
std::string StartArclassServer(const std::filesystem::path& program, pid_t& pid) {
    const std::filesystem::path folder = BenchFolder() / "server";
    std::filesystem::create_directories(folder / "content" / "bundles");
    std::ofstream(folder / "content" / "bundles" / "bench_50mb.zip", std::ios::binary) << BundleBytes();
    pid = Spawn({program.string(), "--demo", "--port", "0", "--bind", "127.0.0.1", "--db",
                 (folder / "demo.db").string(), "--content", (folder / "content").string()},
                folder / "server.out", folder / "server.err");
    // --port 0: the server names the port it took.
    const std::regex listening(R"(listening on (http://127\.0\.0\.1:\d+/))");
    for (int i = 0; pid > 0 && i < 400; ++i) {
        std::smatch found;
        const std::string out = ReadText(folder / "server.out");
        if (std::regex_search(out, found, listening))
            return found[1].str() + "content/bundles/bench_50mb.zip";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

// The address of the 50 MB bundle, served for the whole run.
const std::string& BundleUrl() {
    static std::unique_ptr<httplib::Server> server;
    static std::thread thread;
    static pid_t serverPid = -1;
    static const std::string url = [] {
        // Made before the exit handler is registered, so it is still alive when that runs.
        BenchFolder();
        std::atexit([] {
            if (serverPid > 0) {
                ::kill(serverPid, SIGTERM);
                WaitFor(serverPid);
            }
            if (server) {
                server->stop();
                thread.join();
            }
            std::error_code ec;
            std::filesystem::remove_all(BenchFolder(), ec);
        });
        const std::filesystem::path program = ServerProgram();
        if (!program.empty() && std::filesystem::exists(program)) {
            std::string address = StartArclassServer(program, serverPid);
            if (!address.empty()) {
                std::fprintf(stderr, "bundle server: arclass-server %s\n", address.c_str());
                return address;
            }
        }
        BundleBytes();
        server = std::make_unique<httplib::Server>();
        server->set_mount_point("/bundles", BenchFolder().string());
        int port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([] { server->listen_after_bind(); });
        std::string address = "http://127.0.0.1:" + std::to_string(port) + "/bundles/bench_50mb.zip";
        std::fprintf(stderr, "bundle server: cpp-httplib in the bench (arclass-server not built) %s\n",
                     address.c_str());
        return address;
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

// The curl program itself, writing the file as our cache does (without the flush).
void CurlTool(benchmark::State& state) {
    const std::string& url = BundleUrl();
    const std::filesystem::path file = BenchFolder() / "curl-tool.zip";
    for (auto _ : state) {
        pid_t pid = Spawn({"/usr/bin/curl", "--silent", "--fail", "--output", file.string(), url},
                          "/dev/null", BenchFolder() / "curl-tool.err");
        std::error_code ec;
        if (WaitFor(pid) != 0 || std::filesystem::file_size(file, ec) != BundleBytes().size()) {
            state.SkipWithError("the curl program did not fetch the bundle");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BundleBytes().size()));
}
BENCHMARK(CurlTool)->Unit(benchmark::kMillisecond)->UseRealTime();

// Through WebRequest, CurlHttpTransport and the cache: the transfer writing the
// temporary file as it arrives, then opening it and checking every entry, flushing it,
// renaming it into place.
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
        // Deleting the previous run's 50 MB file is no part of a delivery.
        state.PauseTiming();
        cache.ClearCache();
        state.ResumeTiming();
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
