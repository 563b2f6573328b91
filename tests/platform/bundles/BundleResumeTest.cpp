// Bundle transfers over the network that the server cuts: the rest comes with a Range request.
#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleCache.h"
#include "platform/bundles/BundleRequest.h"
#include "platform/engine/Log.h"
#include "platform/http/CurlHttpTransport.h"

#include "tests/platform/bundles/BundleFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace {
// Serves one archive; the first `cuts` answers without a Range stop after `cutAt` bytes.
class CuttingServer {
  public:
    CuttingServer(std::string bytes, int cuts, bool honoursRanges) : bytes(std::move(bytes)) {
        server.Get(
            "/bundle.zip", [this, cuts, honoursRanges](const httplib::Request& req, httplib::Response& res) {
                std::size_t from = 0;
                {
                    std::lock_guard lock(mutex);
                    ranges.push_back(req.get_header_value("Range"));
                    if (!req.ranges.empty() && honoursRanges)
                        from = static_cast<std::size_t>(req.ranges.front().first);
                }
                if (!honoursRanges)
                    const_cast<httplib::Request&>(req).ranges.clear();
                const bool cut = answered++ < cuts;
                const std::string& all = this->bytes;
                // Each cut answer stops a quarter of the archive further on.
                const std::size_t stop = std::min(all.size(), from + all.size() / 4);
                res.set_content_provider(
                    all.size(), "application/zip",
                    [&all, cut, stop](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                        const std::size_t end = cut ? stop : all.size();
                        if (offset >= end)
                            return false;
                        return sink.write(all.data() + offset, std::min(length, end - offset));
                    });
            });
        // One request per connection: stopping never waits for a kept-alive one.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~CuttingServer() {
        server.stop();
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/bundle.zip"; }
    std::vector<std::string> Ranges() {
        std::lock_guard lock(mutex);
        return ranges;
    }

    std::string bytes;
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> ranges;
    std::atomic<int> answered{0};
};

// A bundle large enough to travel in several pieces.
std::string LargeBundle() {
    std::string noise(600 * 1024, '\0');
    std::uint32_t value = 7;
    for (char& c : noise) {
        value = value * 1664525u + 1013904223u;
        c = static_cast<char>(value >> 24);
    }
    return MakeBundle("human_heart", {{"HumanHeart", EmptyPrefab("HumanHeart")}},
                      {{"textures/noise.bin", noise}});
}
} // namespace

class BundleResumeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        HttpTransport::SetCurrent(&transport);
        // As in the application: archives are checked on a worker thread while the frames go on.
        cache.SetBackgroundChecks(true);
        BundleCache::SetCurrent(&cache);
    }
    void TearDown() override {
        BundleCache::SetCurrent(nullptr);
        HttpTransport::SetCurrent(nullptr);
        Log::SetConsoleEnabled(true);
    }
    // Polls like the frame loop until done; the progress seen on the way.
    std::vector<float> Run(BundleRequest& request) {
        std::vector<float> seen;
        for (int i = 0; i < 20000 && !request.IsDone(); ++i) {
            transport.Poll();
            seen.push_back(request.Progress());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return seen;
    }
    std::string CachedBytes() {
        for (const std::string& name : FileNames(cache.Folder()))
            if (name.ends_with(".bundle"))
                return ReadFileBytes(cache.Folder() / name);
        return "";
    }

    TempFolder userData;
    CurlHttpTransport transport;
    BundleCache cache{userData.Path()};
    CapturingLogSink logs;
    const std::string bytes = LargeBundle();
};

TEST_F(BundleResumeTest, CutTransfersResumeFromTheirPartAndEndWithTheRightBytes) {
    CuttingServer server(bytes, 2, true);
    auto request = BundleRequest::Get(server.Url(), 3, BundleCache::Crc32(bytes));
    request->SendWebRequest();
    const std::vector<float> progress = Run(*request);
    ASSERT_TRUE(request->IsDone());
    ASSERT_NE(request->Bundle(), nullptr) << request->Error();
    EXPECT_EQ(CachedBytes(), bytes);
    const std::string quarter = std::to_string(bytes.size() / 4);
    EXPECT_EQ(server.Ranges(),
              (std::vector<std::string>{"", "bytes=" + quarter + "-",
                                        "bytes=" + std::to_string(2 * (bytes.size() / 4)) + "-"}));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "progress goes on from where it was";
    EXPECT_EQ(FileNames(cache.Folder()).size(), 1u) << "no part file is left";
}

TEST_F(BundleResumeTest, AServerWithoutRangesSendsTheWholeBundleAgain) {
    CuttingServer server(bytes, 1, false);
    auto request = BundleRequest::Get(server.Url(), 3, BundleCache::Crc32(bytes));
    request->SendWebRequest();
    Run(*request);
    ASSERT_NE(request->Bundle(), nullptr) << request->Error();
    EXPECT_EQ(CachedBytes(), bytes);
    EXPECT_EQ(server.Ranges().size(), 2u);
}

TEST_F(BundleResumeTest, EndlessCutsGiveUpAndCacheNothing) {
    CuttingServer server(bytes, 100, true);
    auto request = BundleRequest::Get(server.Url(), 3, 0);
    request->SendWebRequest();
    Run(*request);
    ASSERT_TRUE(request->IsNetworkError());
    EXPECT_EQ(server.Ranges().size(), 1u + BundleRequest::kMaxResumes);
    EXPECT_FALSE(cache.IsVersionCached(server.Url(), 3));
    EXPECT_EQ(FileNames(cache.Folder()), std::vector<std::string>{});
}
