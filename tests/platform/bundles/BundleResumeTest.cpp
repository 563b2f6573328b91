// Bundle transfers over the network that the server cuts: the rest comes with a Range request.
#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleCache.h"
#include "platform/bundles/BundleRequest.h"
#include "platform/engine/Log.h"
#include "platform/http/CurlHttpTransport.h"
#include "platform/http/RecordingHttpTransport.h"

#include "tests/platform/bundles/BundleFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <mutex>
#include <thread>

namespace {
// Serves one archive; the first `cuts` answers without a Range stop after `cutAt` bytes.
class CuttingServer {
  public:
    // `cutShare`: how far into what is asked each cut answer stops; `announced`: the length the
    // answers without a Range claim (0: the true one).
    CuttingServer(std::string bytes, int cuts, bool honoursRanges, double cutShare = 0.25,
                  std::size_t announced = 0)
        : bytes(std::move(bytes)) {
        // The constructor's parameters are captured by copy because the handler runs long after
        // the constructor has returned.
        server.Get("/bundle.zip", [=, this](const httplib::Request& req, httplib::Response& res) {
            std::size_t from = 0;
            {
                // The handler runs on the server's threads while the test reads the list through
                // Ranges().
                std::lock_guard lock(mutex);
                // A request without the header is logged as an empty string, so the list has one
                // entry for each request.
                ranges.push_back(req.get_header_value("Range"));
                if (!req.ranges.empty() && honoursRanges)
                    from = static_cast<std::size_t>(req.ranges.front().first);
            }
            // The library cuts the body to req.ranges by itself when it writes the answer. With
            // the list emptied it sends the whole body with status 200, like a server that knows
            // no ranges.
            if (!honoursRanges)
                const_cast<httplib::Request&>(req).ranges.clear();
            // The counter covers ranged and plain requests alike: with `cuts` at 2, the first and
            // second answers are cut and the third runs to the end.
            const bool cut = answered++ < cuts;
            // The plain name `bytes` would mean the constructor's parameter, which has been moved
            // from. The content provider keeps a reference to the member, which lives until the
            // server thread has been joined.
            const std::string& all = this->bytes;
            // At least one byte, so that a cut answer moves forward even for a tiny body or share.
            const auto step = std::max<std::size_t>(1, static_cast<std::size_t>(all.size() * cutShare));
            // An absolute position in the archive, not a length. For 1000 bytes and a share of
            // 0.25, the first answer stops at 250, and one that continues from 250 stops at 500.
            const std::size_t stop = std::min(all.size(), from + step);
            // A false length is claimed only when the whole body is asked for. Ranged answers need
            // the true total, or their positions would not fit.
            const std::size_t length = announced != 0 && req.ranges.empty() ? announced : all.size();
            res.set_content_provider(
                length, "application/zip",
                [&all, cut, stop](std::size_t offset, std::size_t wanted, httplib::DataSink& sink) {
                    const std::size_t end = cut ? stop : all.size();
                    // Returning false ends the connection before the promised length has been
                    // sent, which the client sees as a cut transfer.
                    if (offset >= end)
                        return false;
                    return sink.write(all.data() + offset, std::min(wanted, end - offset));
                });
        });
        // One request per connection: stopping never waits for a kept-alive one.
        server.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so the port is known by the time Url() is
        // called. The system picks a free one.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // The constructor returns only when the server is running, so a test's first request
        // cannot come too early.
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~CuttingServer() {
        // stop() makes listen_after_bind return. Without it the join below would wait forever.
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
    // Atomic because the handler counts outside the lock.
    std::atomic<int> answered{0};
};

// A bundle large enough to travel in several pieces.
std::string LargeBundle() {
    // 600 KiB of noise that hardly compresses, so the archive stays about this large whether or
    // not the writer compresses it.
    std::string noise(600 * 1024, '\0');
    // A fixed start value gives the same archive in every run, so a failure can be repeated.
    std::uint32_t value = 7;
    for (char& c : noise) {
        // The unsigned product wraps modulo 2^32 by design. The top byte is used because the low
        // bits of such a generator repeat after few steps. From 7 the first value is 1025555898,
        // whose top byte is 61.
        value = value * 1664525u + 1013904223u;
        c = static_cast<char>(value >> 24);
    }
    return MakeBundle("human_heart", {{"HumanHeart", EmptyPrefab("HumanHeart")}},
                      {{"textures/noise.bin", noise}});
}
} // namespace

class BundleResumeTest : public ::testing::Test {
  protected:
    // Unlike the tests with a recorded transport, these go through real connections, so nothing
    // arrives until Run polls the transport.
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
        // The bound of 20000 rounds with a sleep of 1 ms each gives up after 20 seconds or
        // somewhat more, so a stuck download fails the test's next check instead of hanging it.
        for (int i = 0; i < 20000 && !request.IsDone(); ++i) {
            transport.Poll();
            // Read after each poll, so the list also holds the value at which the request
            // finished.
            seen.push_back(request.Progress());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return seen;
    }
    // Returns the first cached bundle found, or an empty string if there is none, so it suits only
    // a folder with one bundle.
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
    // Division rounds down just as the server's step does. The third request starts at twice the
    // rounded quarter and not at half the size: for 1003 bytes that is 500, not 501.
    const std::string quarter = std::to_string(bytes.size() / 4);
    EXPECT_EQ(server.Ranges(),
              (std::vector<std::string>{"", "bytes=" + quarter + "-",
                                        "bytes=" + std::to_string(2 * (bytes.size() / 4)) + "-"}));
    // Equal neighbours are allowed, since many polls bring no new bytes. A resume that started
    // again from zero would break the order.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "progress goes on from where it was";
    EXPECT_EQ(FileNames(cache.Folder()).size(), 1u) << "no part file is left";
}

TEST_F(BundleResumeTest, AServerWithoutRangesSendsTheWholeBundleAgain) {
    // The second answer is a whole body even if a range was asked for. It has to replace the part:
    // appended to it, the bytes would fail both the checksum and the comparison.
    CuttingServer server(bytes, 1, false);
    auto request = BundleRequest::Get(server.Url(), 3, BundleCache::Crc32(bytes));
    request->SendWebRequest();
    Run(*request);
    ASSERT_NE(request->Bundle(), nullptr) << request->Error();
    EXPECT_EQ(CachedBytes(), bytes);
    EXPECT_EQ(server.Ranges().size(), 2u);
}

TEST_F(BundleResumeTest, EndlessCutsGiveUpAndCacheNothing) {
    // Each cut answer still adds a quarter of the archive, so this test relies on kMaxResumes
    // being small. Four answers would already reach the end or stop a few bytes short of it.
    CuttingServer server(bytes, 100, true);
    auto request = BundleRequest::Get(server.Url(), 3, 0);
    request->SendWebRequest();
    Run(*request);
    ASSERT_TRUE(request->IsNetworkError());
    // The first request plus the resumes allowed after it.
    EXPECT_EQ(server.Ranges().size(), 1u + BundleRequest::kMaxResumes);
    EXPECT_FALSE(cache.IsVersionCached(server.Url(), 3));
    EXPECT_EQ(FileNames(cache.Folder()), std::vector<std::string>{});
}

TEST_F(BundleResumeTest, CutsAnywhereEndWithTheRightBytes) {
    // The shares run from a cut after some 600 bytes to one with about as many left to fetch. With
    // a single cut, each takes exactly two requests.
    for (const double share : {0.001, 0.01, 0.1, 0.5, 0.9, 0.999}) {
        SCOPED_TRACE(share);
        // A new server may get another port and so another cache entry. Without this, CachedBytes
        // could return the file of an earlier case.
        cache.ClearCache();
        CuttingServer server(bytes, 1, true, share);
        auto request = BundleRequest::Get(server.Url(), 3, BundleCache::Crc32(bytes));
        request->SendWebRequest();
        Run(*request);
        ASSERT_NE(request->Bundle(), nullptr) << request->Error();
        EXPECT_EQ(CachedBytes(), bytes);
        EXPECT_EQ(server.Ranges().size(), 2u);
    }
}

TEST_F(BundleResumeTest, WrongLengthsAndDamagedArchivesLeaveNoCacheEntry) {
    std::string damaged = bytes;
    // Nearly the whole archive is noise, so its middle byte lies in the data of that entry and the
    // archive's structure stays intact.
    damaged[damaged.size() / 2] ^= 0x55;
    struct Case {
        const char* what;
        std::string served;
        // Passed on to the server, where 0 means the true length.
        std::size_t announced;
    };
    for (const Case& c : std::vector<Case>{
             {"a length shorter than the archive", bytes, bytes.size() / 2},
             {"a damaged archive", damaged, 0},
             {"a web page", "<html>Sign in to the school network</html>", 0},
         }) {
        SCOPED_TRACE(c.what);
        cache.ClearCache();
        // With no cuts the share of 1.0 has no effect. It is given only to reach the last
        // parameter.
        CuttingServer server(c.served, 0, true, 1.0, c.announced);
        // No checksum is given, so the damage has to be found from the archive alone.
        auto request = BundleRequest::Get(server.Url(), 3, 0);
        request->SendWebRequest();
        Run(*request);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Bundle(), nullptr);
        // Sets bad content apart from a failed transfer or a failed save, for which the full disk
        // test expects false.
        EXPECT_TRUE(request->IsDamaged()) << request->Error();
        EXPECT_FALSE(cache.IsVersionCached(server.Url(), 3));
        EXPECT_EQ(FileNames(cache.Folder()), std::vector<std::string>{});
        // Nothing half-made is served later either: the next request downloads again.
        auto again = BundleRequest::Get(server.Url(), 3, 0);
        again->SendWebRequest();
        EXPECT_FALSE(again->IsDone());
    }
}

TEST_F(BundleResumeTest, AFullDiskFailsTheDownloadAndLeavesNothing) {
    // A file size limit stands in for a small full disk: writes past it fail as they would.
    CuttingServer server(bytes, 0, true);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with an error that the download can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 64 KiB is far below the archive's 600 KiB and more, so saving must fail partway. Only the
    // soft limit is lowered, because an ordinary process may raise that again but not a lowered
    // hard limit.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto request = BundleRequest::Get(server.Url(), 3, 0);
    request->SendWebRequest();
    Run(*request);
    // The limit and the signal handler hold for the whole process, so both are put back before the
    // checks: a failing ASSERT leaves the test at once.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(request->IsNetworkError());
    EXPECT_NE(request->Error().find("Cannot save the download"), std::string::npos) << request->Error();
    EXPECT_FALSE(request->IsDamaged());
    EXPECT_EQ(FileNames(cache.Folder()), std::vector<std::string>{});
}

// A download cut by quitting leaves its part; the next run asks for the rest only.
class LeftoverPartTest : public ::testing::Test {
  protected:
    // No cache is installed here, since each Run() brings its own.
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        HttpTransport::SetCurrent(&transport);
    }
    void TearDown() override {
        BundleCache::SetCurrent(nullptr);
        HttpTransport::SetCurrent(nullptr);
        Log::SetConsoleEnabled(true);
    }
    // One run of the program: its own cache object over the same folder, a request sent.
    std::shared_ptr<BundleRequest> Run() {
        // Held by pointer so that a cache keeps its address when the vector grows, as SetCurrent
        // is given that raw address. All the caches use the same folder, which is how a part
        // passes from one run to the next.
        runs.push_back(std::make_unique<BundleCache>(userData.Path()));
        BundleCache::SetCurrent(runs.back().get());
        // The archive's CRC32: the bytes continued across runs are checked as a whole download's.
        auto request = BundleRequest::Get(kUrl, 3, BundleCache::Crc32(bytes));
        request->SendWebRequest();
        return request;
    }
    // The first run receives `cutAt` bytes and quits.
    void QuitAfter(std::size_t cutAt, const std::string& served) {
        // Counted instead of assumed to be 0, because one test calls this once for each of its
        // cases.
        const std::size_t first = transport.Requests().size();
        // Quitting is played by this local pointer: the request is dropped, still unfinished, when
        // the function returns.
        auto request = Run();
        ASSERT_EQ(transport.Requests().size(), first + 1);
        // Delivers body bytes without ending the answer, and without a head, so this run learns
        // neither a length nor a validator.
        transport.ReceiveBody(first, served.substr(0, cutAt));
        ASSERT_FALSE(request->IsDone());
    }
    std::vector<std::string> PartSizes() {
        std::vector<std::string> sizes;
        for (const std::string& name : FileNames(runs.back()->Folder()))
            if (name.ends_with(".part"))
                sizes.push_back(std::to_string(std::filesystem::file_size(runs.back()->Folder() / name)));
        return sizes;
    }
    std::string CachedBytes() {
        for (const std::string& name : FileNames(runs.back()->Folder()))
            if (name.ends_with(".bundle"))
                return ReadFileBytes(runs.back()->Folder() / name);
        return "";
    }

    static constexpr const char* kUrl = "https://arclass.test/content/bundles/heart.zip";
    TempFolder userData;
    RecordingHttpTransport transport;
    std::vector<std::unique_ptr<BundleCache>> runs;
    CapturingLogSink logs;
    const std::string bytes = LargeBundle();
};

TEST_F(LeftoverPartTest, TheNextRunAsksForTheRestAndEndsWithTheRightBytes) {
    const std::size_t cutAt = bytes.size() * 2 / 5;
    QuitAfter(cutAt, bytes);
    // The part on disk holds exactly the bytes received, with none lost when the request was
    // dropped.
    EXPECT_EQ(PartSizes(), std::vector<std::string>{std::to_string(cutAt)});

    auto request = Run();
    EXPECT_FALSE(request->IsDone()) << "a part is never served as the bundle";
    // What a run left of an older version goes when this one is cached.
    WriteFileBytes(runs.back()->PartPath(kUrl, 2), "older");
    ASSERT_EQ(transport.Requests().size(), 2u);
    const RecordingHttpTransport::Recorded& resumed = transport.Requests()[1];
    EXPECT_EQ(resumed.method, "GET");
    EXPECT_EQ(resumed.url, kUrl);
    // The whole header list is compared. There is no If-Range because the first run saw no
    // validator to send back.
    EXPECT_EQ(resumed.headers, (WebRequest::Headers{{"Range", "bytes=" + std::to_string(cutAt) + "-"}}));
    EXPECT_EQ(resumed.body, "");

    const std::string rest = bytes.substr(cutAt);
    // The transport counts only the answer in hand, so the request has to add what it already
    // holds. For 1000 bytes cut at 400, half of the rest makes (400 + 300) / 1000 = 0.7.
    transport.ReportProgress(1, rest.size() / 2, rest.size());
    EXPECT_NEAR(request->Progress(), (cutAt + rest.size() / 2) / static_cast<double>(bytes.size()), 0.01)
        << "progress continues from where it was";
    // Status 206 marks the body as a continuation, to be appended to the part.
    transport.Respond(1, 206, rest);
    ASSERT_TRUE(request->IsDone());
    ASSERT_NE(request->Bundle(), nullptr) << request->Error();
    EXPECT_EQ(CachedBytes(), bytes);
    // Covers both the part just completed and the version 2 part written above.
    EXPECT_EQ(PartSizes(), std::vector<std::string>{});
}

TEST_F(LeftoverPartTest, APartThatDoesNotMatchIsDroppedAndTheBundleComesWhole) {
    std::string other = bytes;
    // Byte 100 lies inside the part that is kept, so the joined file has the right length but the
    // wrong contents, and the CRC32 exposes it.
    other[100] ^= 0x5a; // an earlier file at the same address: its first bytes differ
    struct Case {
        const char* what;
        std::string left;
        // Answers to the requests after the restart, in order.
        std::vector<std::pair<long, std::string>> answers;
        // The Range header of each of those requests ("" for none).
        std::vector<std::string> ranges;
    };
    const std::size_t cutAt = bytes.size() / 3;
    const std::string from = "bytes=" + std::to_string(cutAt) + "-";
    // An ignored range costs no extra request, because the 200 body replaces the part at once. In
    // the other two cases the part is dropped and a second request without a Range fetches
    // everything.
    for (const Case& c : std::vector<Case>{
             {"the server ignores the range", bytes, {{200, bytes}}, {from}},
             {"the continued bytes fail the checks",
              other,
              {{206, bytes.substr(cutAt)}, {200, bytes}},
              {from, ""}},
             {"the part is longer than the file", bytes, {{416, ""}, {200, bytes}}, {from, ""}},
         }) {
        SCOPED_TRACE(c.what);
        // Removes the bundle cached by the previous case, which would otherwise be served with no
        // request at all.
        std::filesystem::remove_all(userData.Path());
        QuitAfter(cutAt, c.left);
        // Taken after QuitAfter, so it is the index of the restarted run's first request.
        const std::size_t first = transport.Requests().size();
        auto request = Run();
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            ASSERT_EQ(transport.Requests().size(), first + 1 + i);
            const auto range = RecordingHttpTransport::Header(transport.Requests()[first + i], "Range");
            EXPECT_EQ(range.value_or(""), c.ranges[i]);
            transport.Respond(first + i, c.answers[i].first, c.answers[i].second);
            // Done only after the last answer. Before that, the follow-up request is sent from
            // within Respond, which is why the next round finds it already recorded.
            EXPECT_EQ(request->IsDone(), i + 1 == c.answers.size());
        }
        ASSERT_NE(request->Bundle(), nullptr) << request->Error();
        EXPECT_EQ(CachedBytes(), bytes);
        EXPECT_EQ(PartSizes(), std::vector<std::string>{});
    }
}

// The first answer's length and validator stay beside the part: the next run shows the bytes it
// holds from its first frame and asks for the rest only if the bundle is still the one they came
// from; a whole body in between (the bundle changed) replaces both.
TEST_F(LeftoverPartTest, TheNextRunShowsItsBytesAtOnceAndAsksForTheRestOnlyIfUnchanged) {
    const std::string size = std::to_string(bytes.size());
    const std::string date = "Fri, 25 Dec 2026 10:00:00 GMT";
    const std::size_t cutAt = bytes.size() * 2 / 5;
    const std::string range = "bytes=" + std::to_string(cutAt) + "-";
    struct Case {
        const char* what;
        WebRequest::Headers head;
        // The request headers of the next run.
        WebRequest::Headers sent;
    };
    // HTTP allows only a strong validator in If-Range, so a tag marked W/ cannot be used there.
    // Header names are matched without regard to case. With no validator at all, the rest is asked
    // for by Range alone.
    for (const Case& c : std::vector<Case>{
             {"a strong entity tag",
              {{"Content-Length", size}, {"ETag", "\"92-7\""}, {"Last-Modified", date}},
              {{"Range", range}, {"If-Range", "\"92-7\""}}},
             {"a weak tag gives way to the date",
              {{"Content-Length", size}, {"ETag", "W/\"92\""}, {"Last-Modified", date}},
              {{"Range", range}, {"If-Range", date}}},
             {"the date alone, in any letter case",
              {{"content-length", size}, {"last-modified", date}},
              {{"Range", range}, {"If-Range", date}}},
             {"no validator", {{"Content-Length", size}}, {{"Range", range}}},
         }) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(userData.Path());
        const std::size_t first = transport.Requests().size();
        {
            // This request lives only to the end of the block, which stands for quitting after two
            // fifths of the body.
            auto request = Run();
            transport.ReceiveHead(first, 200, c.head);
            transport.ReceiveBody(first, bytes.substr(0, cutAt));
        }
        auto request = Run();
        // The total can only come from the length kept by the earlier run, as this run has
        // received nothing yet. The expected value is about 0.4.
        EXPECT_NEAR(request->Progress(), cutAt / static_cast<double>(bytes.size()), 0.001)
            << "the bytes held show before the server answers";
        ASSERT_EQ(transport.Requests().size(), first + 2);
        EXPECT_EQ(transport.Requests()[first + 1].headers, c.sent);
        // The last position in Content-Range is inclusive, hence the minus one: 1000 bytes cut at
        // 400 give "bytes 400-999/1000".
        transport.ReceiveHead(first + 1, 206,
                              {{"Content-Range", "bytes " + std::to_string(cutAt) + "-" +
                                                     std::to_string(bytes.size() - 1) + "/" + size}});
        transport.Respond(first + 1, 206, bytes.substr(cutAt));
        ASSERT_NE(request->Bundle(), nullptr) << request->Error();
        EXPECT_EQ(CachedBytes(), bytes);
        EXPECT_EQ(FileNames(runs.back()->Folder()).size(), 1u) << "no part and no origin are left";
    }

    // Changed on the server between runs: the If-Range request gets the whole new body, which is
    // cut again; the run after continues that body, by its own validator and length.
    std::string changed = bytes + std::string(1000, 'x');
    std::filesystem::remove_all(userData.Path());
    const std::size_t first = transport.Requests().size();
    {
        auto request = Run();
        transport.ReceiveHead(first, 200, {{"Content-Length", size}, {"ETag", "\"old\""}});
        transport.ReceiveBody(first, bytes.substr(0, cutAt));
    }
    {
        auto request = Run();
        // Status 200 in answer to a ranged request says that the part is out of date and a whole
        // new body follows.
        transport.ReceiveHead(first + 1, 200,
                              {{"Content-Length", std::to_string(changed.size())}, {"ETag", "\"new\""}});
        // The new body starts at zero, but the value shown stays at the old 0.4 until the new
        // bytes pass it.
        EXPECT_NEAR(request->Progress(), cutAt / static_cast<double>(bytes.size()), 0.001)
            << "progress never goes back";
        transport.ReceiveBody(first + 1, changed.substr(0, 100));
    }
    auto request = Run();
    // 100 bytes of more than 600 KiB come to less than 0.0002. A new request starts from what the
    // part now holds, so the 0.4 of the old body is gone.
    EXPECT_NEAR(request->Progress(), 100 / static_cast<double>(changed.size()), 0.001);
    EXPECT_EQ(transport.Requests()[first + 2].headers,
              (WebRequest::Headers{{"Range", "bytes=100-"}, {"If-Range", "\"new\""}}));
    // The old part of two fifths was replaced, not extended: only the 100 bytes of the new body
    // remain.
    EXPECT_EQ(PartSizes(), std::vector<std::string>{"100"});
}
