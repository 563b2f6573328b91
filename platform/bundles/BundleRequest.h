#pragma once

#include "platform/bundles/BundleCache.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/http/DownloadFile.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <utility>

class AssetBundle;
class BundleCache;
class WebRequest;

// A bundle by address, version and checksum, as a task sees it: create it, send it,
// `co_await` it, then take the bundle or read the error. Served from BundleCache::Current()
// with no HTTP request when that address and version are cached; otherwise downloaded
// (through WebRequest, with the cache's size limit) and cached under that version. With the
// cache's background checks on, a cached archive is opened on a worker thread too, and the
// bundle is handed over when a frame asks IsDone().
//
// A transfer cut after some bytes arrived continues from its temporary file with a Range request
// (at most kMaxResumes times in a row), checked by the same checksum and archive test; the
// progress goes on from where it was (from the first frame for a file an earlier run left, whose
// length the first answer gave), and a body changed on the server meanwhile comes whole
// (If-Range with the first answer's validator). The file outlives a request dropped unfinished (the user
// left, the program quit), and the next request for that address and version continues it. Bytes
// continued that then fail the checks are dropped and the bundle is downloaded once more whole.
//
// The outcome is exactly one of
//   - success: Bundle() is the opened bundle;
//   - an HTTP error: the server answered with status 400 or above;
//   - a network error: no usable bundle arrived (no connection, a cut transfer, a body
//     over the size limit, an empty or "null" address, a checksum mismatch, an archive
//     that does not open, a cache that cannot be written); IsDamaged() tells the bundle's own
//     faults (the checksum, an archive that does not open) from the transfer's.
// Error() says what went wrong and is empty on success.
class BundleRequest : public AsyncOperation {
  public:
    static constexpr int kMaxResumes = 3;

    // `checksum` 0: no check; otherwise the CRC32 the archive file must have.
    static std::shared_ptr<BundleRequest> Get(std::string url, int version, std::uint32_t checksum);

    // Send each request once.
    BundleRequest& SendWebRequest();

    // The outcome of a download is settled the first time one of these is asked after
    // the transfer ends (the engine asks IsDone() once per frame).
    bool IsDone() const override;
    // Download progress, 0 to 1; 1 once done.
    float Progress() const override;
    bool IsNetworkError() const;
    bool IsHttpError() const;
    // A complete answer whose bytes are no usable bundle: the module cannot be opened.
    bool IsDamaged() const;
    const std::string& Error() const;
    std::shared_ptr<AssetBundle> Bundle() const;

    const std::string& Url() const { return url_; }
    int Version() const { return version_; }

    ~BundleRequest() override;
    BundleRequest(const BundleRequest&) = delete;
    BundleRequest& operator=(const BundleRequest&) = delete;

  private:
    BundleRequest(BundleCache& cache, std::string url, int version, std::uint32_t checksum);
    void Settle() const;
    void SettleOpening() const;
    void SettleChecking() const;
    // Downloads into the temporary file, continuing what an earlier request left in it.
    void BeginDownload() const;
    void ContinueLeftover(std::pair<std::size_t, std::uint32_t> leftover) const;
    // A fresh download, or the rest of a cut one.
    void StartDownload(std::unique_ptr<DownloadFile> cut) const;
    // The bytes were refused: after a continued transfer, once more from the start.
    bool RestartWhole() const;
    void Finish(std::shared_ptr<AssetBundle> bundle, bool networkError, bool httpError,
                std::string error) const;

    BundleCache& cache_;
    std::string url_;
    int version_;
    std::uint32_t checksum_;
    bool sent_ = false;
    mutable std::filesystem::path part_;

    // Settled lazily from const observers, one stage at a time.
    // The cached archive being opened on a worker thread.
    mutable std::future<BundleCache::Checked> opening_;
    // Size and CRC32 of what an earlier request left in the temporary file, read on a worker.
    mutable std::future<std::pair<std::size_t, std::uint32_t>> leftover_;
    // What the server said of the whole body those bytes belong to (DownloadFile::Origin).
    mutable DownloadFile::Origin leftoverOrigin_;
    // This request holds part_ (the shared file name), so no other writes it meanwhile.
    mutable bool holdsPart_ = false;
    // Some bytes in the file came from before the last (re)start.
    mutable bool continued_ = false;
    mutable bool restarted_ = false;
    mutable std::shared_ptr<WebRequest> download_;
    // The downloaded archive being checked on a worker thread.
    mutable std::future<BundleCache::Checked> checking_;
    mutable int resumes_ = 0;
    // Progress never goes back while a resumed transfer waits for its first bytes.
    mutable float progress_ = 0.0f;
    mutable bool done_ = false;
    mutable bool networkError_ = false;
    mutable bool httpError_ = false;
    mutable bool damaged_ = false;
    mutable std::string error_;
    mutable std::shared_ptr<AssetBundle> bundle_;
};
