#pragma once

#include "platform/engine/AsyncOperation.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class AssetBundle;
class BundleCache;
class WebRequest;

// A bundle by address, version and checksum, as a task sees it: create it, send it,
// `co_await` it, then take the bundle or read the error. Served from BundleCache::Current()
// with no HTTP request when that address and version are cached; otherwise downloaded
// (through WebRequest, with the cache's size limit) and cached under that version.
//
// The outcome is exactly one of
//   - success: Bundle() is the opened bundle;
//   - an HTTP error: the server answered with status 400 or above;
//   - a network error: no usable bundle arrived (no connection, a cut transfer, a body
//     over the size limit, an empty or "null" address, a checksum mismatch, an archive
//     that does not open, a cache that cannot be written).
// Error() says what went wrong and is empty on success.
class BundleRequest : public AsyncOperation {
  public:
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
    const std::string& Error() const;
    std::shared_ptr<AssetBundle> Bundle() const;

    const std::string& Url() const { return url_; }
    int Version() const { return version_; }

  private:
    BundleRequest(BundleCache& cache, std::string url, int version, std::uint32_t checksum);
    void Settle() const;
    void Finish(std::shared_ptr<AssetBundle> bundle, bool networkError, bool httpError,
                std::string error) const;

    BundleCache& cache_;
    std::string url_;
    int version_;
    std::uint32_t checksum_;
    bool sent_ = false;
    std::filesystem::path part_;

    // Settled lazily from const observers.
    mutable std::shared_ptr<WebRequest> download_;
    mutable bool done_ = false;
    mutable bool networkError_ = false;
    mutable bool httpError_ = false;
    mutable std::string error_;
    mutable std::shared_ptr<AssetBundle> bundle_;
};
