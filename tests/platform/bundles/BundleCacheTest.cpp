/*
 * Drives bundle requests against a cache in a temporary folder, with a recording transport that
 * holds each request until the test answers it. Requests are given neither a cache nor a
 * transport, so the fixture installs both as the current ones before a test body runs and clears
 * them afterwards. A test sends a request, answers it by its index in the transport's list, then
 * looks at the request's flags, the cache's view of the version and the files on disk. The number
 * of recorded requests is the evidence for a cache hit: a hit adds none.
 */
#include "platform/bundles/BundleCache.h"
#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleRequest.h"
#include "platform/engine/Log.h"
#include "platform/http/RecordingHttpTransport.h"

#include "tests/platform/bundles/BundleFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kUrl = "https://content.test/bundles/human_heart.zip";

class BundleCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        HttpTransport::SetCurrent(&transport);
        BundleCache::SetCurrent(&cache);
    }
    void TearDown() override {
        // The current pointers are cleared while the fixture's members still exist, since
        // googletest calls TearDown before it destroys the fixture.
        BundleCache::SetCurrent(nullptr);
        HttpTransport::SetCurrent(nullptr);
        Log::SetConsoleEnabled(true);
    }

    // A checksum of 0 asks for no checksum comparison. The caller has to keep the returned
    // pointer: once the last one goes, the download counts as abandoned and its answer is refused.
    std::shared_ptr<BundleRequest> Send(const std::string& url, int version, std::uint32_t checksum = 0) {
        auto request = BundleRequest::Get(url, version, checksum);
        request->SendWebRequest();
        return request;
    }
    // Downloads `bytes` as the answer to the request just sent.
    std::shared_ptr<BundleRequest> Download(const std::string& url, int version, const std::string& bytes,
                                            std::uint32_t checksum = 0) {
        auto request = Send(url, version, checksum);
        // Download is meant for addresses that miss the cache. On a hit no request would be added,
        // and the index below would point at an older one.
        EXPECT_FALSE(request->IsDone());
        EXPECT_TRUE(transport.Respond(transport.Requests().size() - 1, 200, bytes));
        EXPECT_TRUE(request->IsDone());
        return request;
    }
    std::vector<std::string> CacheFiles() const { return FileNames(cache.Folder()); }

    TempFolder userData;
    RecordingHttpTransport transport;
    // Members are initialised in the order they are declared, so userData has to stand above the
    // cache that takes its path.
    BundleCache cache{userData.Path()};
    CapturingLogSink logs;
    const std::string bundleBytes = MakeBundle("human_heart", {{"HumanHeart", EmptyPrefab("HumanHeart")}});
};

TEST_F(BundleCacheTest, FirstRequestDownloadsWithProgressAndCachesUnderAHashedName) {
    auto request = Send(kUrl, 1);
    ASSERT_EQ(transport.Requests().size(), 1u);
    EXPECT_EQ(transport.Requests()[0].method, "GET");
    EXPECT_EQ(transport.Requests()[0].url, kUrl);
    EXPECT_FLOAT_EQ(request->Progress(), 0.0f);
    // Integer division rounds the quarter down by less than one byte, which the tolerance of 0.01
    // below easily covers.
    transport.ReportProgress(0, bundleBytes.size() / 4, bundleBytes.size());
    EXPECT_NEAR(request->Progress(), 0.25f, 0.01f);
    EXPECT_FALSE(request->IsDone());

    transport.Respond(0, 200, bundleBytes);
    ASSERT_TRUE(request->IsDone());
    EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->Error(), "");
    ASSERT_NE(request->Bundle(), nullptr);
    EXPECT_EQ(request->Bundle()->Name(), "human_heart");
    EXPECT_TRUE(cache.IsVersionCached(kUrl, 1));

    std::vector<std::string> files = CacheFiles();
    ASSERT_EQ(files.size(), 1u);
    // 32 hex digits, the version, never a piece of the address.
    EXPECT_EQ(files[0].size(), 32u + std::string("-1.bundle").size());
    EXPECT_TRUE(files[0].ends_with("-1.bundle"));
    EXPECT_EQ(files[0].find("human_heart"), std::string::npos);
    // The archive is stored byte for byte as it was received, not unpacked or rewritten.
    EXPECT_EQ(ReadFileBytes(cache.Folder() / files[0]), bundleBytes);
}

TEST_F(BundleCacheTest, SameVersionIsServedFromTheCacheWithNoRequest) {
    Download(kUrl, 3, bundleBytes);
    auto again = Send(kUrl, 3);
    // The one request is the first download's. The second is already done when SendWebRequest
    // returns, with nothing for the transport to answer.
    EXPECT_EQ(transport.Requests().size(), 1u);
    ASSERT_TRUE(again->IsDone());
    EXPECT_FLOAT_EQ(again->Progress(), 1.0f);
    ASSERT_NE(again->Bundle(), nullptr);
    EXPECT_EQ(again->Bundle()->AllAssetNames(), std::vector<std::string>{"HumanHeart"});
}

TEST_F(BundleCacheTest, AnotherVersionDownloadsAgainAndReplacesTheOldFile) {
    Download(kUrl, 1, bundleBytes);
    // Only the template name differs from the first archive, so Contains("HumanHeartV2") tells
    // which of the two the request opened.
    std::string second = MakeBundle("human_heart", {{"HumanHeartV2", EmptyPrefab("HumanHeart")}});
    auto request = Download(kUrl, 2, second);
    EXPECT_EQ(transport.Requests().size(), 2u);
    ASSERT_NE(request->Bundle(), nullptr);
    EXPECT_TRUE(request->Bundle()->Contains("HumanHeartV2"));
    EXPECT_TRUE(cache.IsVersionCached(kUrl, 2));
    EXPECT_FALSE(cache.IsVersionCached(kUrl, 1));
    EXPECT_EQ(CacheFiles().size(), 1u);
    // Going back is a new download too: only one version is kept.
    Download(kUrl, 1, bundleBytes);
    EXPECT_EQ(transport.Requests().size(), 3u);
    EXPECT_FALSE(cache.IsVersionCached(kUrl, 2));
}

TEST_F(BundleCacheTest, AddressesAreCachedApart) {
    Download(kUrl, 1, bundleBytes);
    // The same bytes and the same version under a second address still make a second file, so
    // entries are told apart by address and not by content.
    Download("https://content.test/bundles/solar_system.zip", 1, bundleBytes);
    EXPECT_EQ(CacheFiles().size(), 2u);
    EXPECT_TRUE(cache.IsVersionCached(kUrl, 1));
    EXPECT_FALSE(cache.IsVersionCached("https://content.test/bundles/other.zip", 1));
}

// Every way a download can fail: an error, no bundle, and nothing in the cache (not
// even a temporary file), so the next request downloads again.
TEST_F(BundleCacheTest, FailedDownloadsLeaveNoCacheEntry) {
    // One byte of the prefab's data, which only its CRC covers: the archive still opens.
    std::string damaged = bundleBytes;
    const std::string prefabName = "prefabs/HumanHeart.json";
    std::size_t prefabData = damaged.find(prefabName) + prefabName.size() + 2;
    // XOR with a non-zero value always changes the byte, and the length stays the same.
    damaged[prefabData] = static_cast<char>(damaged[prefabData] ^ 0x5a);
    struct Case {
        const char* name;
        // Gets the index of the request to answer, because the index grows by one with each case.
        std::function<void(RecordingHttpTransport&, std::size_t)> answer;
        std::uint32_t checksum;
        bool httpError;
        std::string errorPart;
    };
    const std::vector<Case> cases = {
        {"cut transfer",
         [&](RecordingHttpTransport& t, std::size_t i) {
             t.ReportProgress(i, bundleBytes.size() / 2, bundleBytes.size());
             t.FailWithNetworkError(i, "Transferred a partial file");
         },
         0, false, "partial file"},
        {"truncated body answered as complete",
         [&](RecordingHttpTransport& t, std::size_t i) {
             // Status 200 makes the transfer itself look successful, so only opening the archive
             // can reveal the missing half.
             t.Respond(i, 200, bundleBytes.substr(0, bundleBytes.size() / 2));
         },
         0, false, "not a readable bundle"},
        {"not an archive",
         [&](RecordingHttpTransport& t, std::size_t i) { t.Respond(i, 200, "<html>maintenance</html>"); }, 0,
         false, "not a readable bundle"},
        {"damaged entry", [&](RecordingHttpTransport& t, std::size_t i) { t.Respond(i, 200, damaged); }, 0,
         false, "damaged"},
        {"archive without a manifest",
         [&](RecordingHttpTransport& t, std::size_t i) {
             // MakeBundle always adds a manifest, so this archive is built with the writer
             // directly.
             TempFolder folder;
             BundleWriter writer;
             writer.Add("prefabs/HumanHeart.json", EmptyPrefab("HumanHeart"));
             std::string error;
             writer.Write((folder.Path() / "x.zip").string(), error);
             t.Respond(i, 200, ReadFileBytes(folder.Path() / "x.zip"));
         },
         0, false, "manifest.json"},
        {"checksum mismatch",
         [&](RecordingHttpTransport& t, std::size_t i) { t.Respond(i, 200, bundleBytes); },
         BundleCache::Crc32(bundleBytes) ^ 1u, false, "checksum mismatch"},
        {"HTTP error", [&](RecordingHttpTransport& t, std::size_t i) { t.Respond(i, 404, "missing"); }, 0,
         true, ""},
    };
    // The cases share one address and version, so each relies on the one before leaving nothing
    // behind. A cached bundle would be served without a new request, and the answer would go to an
    // old index.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = Send(kUrl, 1, c.checksum);
        c.answer(transport, transport.Requests().size() - 1);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->IsHttpError(), c.httpError);
        // Exactly one of the two flags is set. A body that arrives but is rejected counts as a
        // network error, and only the 404 counts as an HTTP error.
        EXPECT_EQ(request->IsNetworkError(), !c.httpError);
        EXPECT_NE(request->Error(), "");
        EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << request->Error();
        EXPECT_EQ(request->Bundle(), nullptr);
        EXPECT_FALSE(cache.IsVersionCached(kUrl, 1));
        EXPECT_EQ(CacheFiles(), std::vector<std::string>{});
    }
}

TEST_F(BundleCacheTest, MatchingChecksumIsAccepted) {
    auto request = Download(kUrl, 1, bundleBytes, BundleCache::Crc32(bundleBytes));
    EXPECT_NE(request->Bundle(), nullptr);
    // A cached copy is checked against a non-zero checksum as well.
    auto cached = Send(kUrl, 1, BundleCache::Crc32(bundleBytes));
    EXPECT_NE(cached->Bundle(), nullptr);
    EXPECT_EQ(transport.Requests().size(), 1u);
    // The version is cached, but its bytes do not match this checksum, so the copy is not served
    // and a second request goes out. It is left unanswered here.
    auto mismatched = Send(kUrl, 1, 12345u);
    EXPECT_FALSE(mismatched->IsDone());
    EXPECT_EQ(transport.Requests().size(), 2u);
}

TEST_F(BundleCacheTest, ABundleOverTheSizeLimitIsRefused) {
    // The limit is one byte less than the archive, the smallest excess that must be refused. This
    // cache works on the same folder as the fixture's own.
    BundleCache small(userData.Path(), bundleBytes.size() - 1);
    BundleCache::SetCurrent(&small);
    auto request = Send(kUrl, 1);
    // The limit is also handed to the transport as the longest body to accept. The record can be
    // locked because the request is still held above.
    EXPECT_EQ(transport.Requests()[0].request.lock()->BodyLimit(), bundleBytes.size() - 1);
    transport.Respond(0, 200, bundleBytes);
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_NE(request->Error().find("larger than the limit"), std::string::npos) << request->Error();
    EXPECT_FALSE(small.IsVersionCached(kUrl, 1));
    // The limit of a cache built without one is 512 MiB, or 536870912 bytes.
    EXPECT_EQ(BundleCache(userData.Path()).SizeLimit(), 512u * 1024u * 1024u);
}

TEST_F(BundleCacheTest, NullOrEmptyAddressFailsWithNoRequest) {
    // The first address is the four-letter text "null", not a null pointer. Both are turned down
    // inside SendWebRequest, before the transport sees anything.
    for (const auto& [url, message] : std::vector<std::pair<std::string, std::string>>{
             {"null", "Bundle address is \"null\""}, {"", "Bundle address is empty"}}) {
        auto request = Send(url, 1);
        ASSERT_TRUE(request->IsDone());
        EXPECT_TRUE(request->IsNetworkError());
        EXPECT_FALSE(request->IsHttpError());
        EXPECT_EQ(request->Error(), message);
        EXPECT_EQ(request->Bundle(), nullptr);
    }
    EXPECT_TRUE(transport.Requests().empty());
}

TEST_F(BundleCacheTest, ClearCacheEmptiesEverythingSoTheNextRequestDownloads) {
    Download(kUrl, 1, bundleBytes);
    Download("https://content.test/bundles/solar_system.zip", 4, bundleBytes);
    EXPECT_TRUE(cache.ClearCache());
    EXPECT_FALSE(cache.IsVersionCached(kUrl, 1));
    // The folder itself goes, not only its files, so the download below also shows that it is
    // created again when needed.
    EXPECT_FALSE(std::filesystem::exists(cache.Folder()));
    Download(kUrl, 1, bundleBytes);
    EXPECT_EQ(transport.Requests().size(), 3u);
    // Clearing a cache whose folder was never created counts as success.
    EXPECT_TRUE(BundleCache(userData.Path() / "never-used").ClearCache());
}

TEST_F(BundleCacheTest, ADamagedCachedFileIsDroppedAndDownloadedAgain) {
    Download(kUrl, 1, bundleBytes);
    // The file keeps its name, so the version still looks cached until its contents are read.
    WriteFileBytes(cache.Folder() / CacheFiles()[0], "scribbled over");
    auto request = Send(kUrl, 1);
    // The same SendWebRequest call finds the bad file, drops it and starts a download instead of
    // failing.
    EXPECT_FALSE(request->IsDone());
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].level, LogLevel::Warning);
    EXPECT_TRUE(logs.lines[0].text.starts_with("Bundle cache: dropping ")) << logs.lines[0].text;
    // Index 0 is the first download, so the replacement is request 1.
    transport.Respond(1, 200, bundleBytes);
    EXPECT_NE(request->Bundle(), nullptr);
}

TEST_F(BundleCacheTest, AnUnwritableCacheIsAnErrorNotABundle) {
    // A file where the cache folder should be: nothing can be created inside it.
    WriteFileBytes(cache.Folder(), "in the way");
    auto request = Send(kUrl, 1);
    // The answer is a good one, yet a body that cannot be stored is reported as an error and not
    // served from memory.
    transport.Respond(0, 200, bundleBytes);
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_NE(request->Error().find("cannot create the download file"), std::string::npos)
        << request->Error();
    EXPECT_EQ(request->Bundle(), nullptr);
}

TEST_F(BundleCacheTest, AnAbandonedDownloadCachesNothing) {
    // The returned pointer is discarded at the end of this statement, so no one holds the request
    // when the answer comes and Respond returns false.
    Send(kUrl, 1);
    EXPECT_FALSE(transport.Respond(0, 200, bundleBytes));
    EXPECT_FALSE(cache.IsVersionCached(kUrl, 1));
}

} // namespace
