#include "platform/bundles/BundleRequest.h"

#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleCache.h"
#include "platform/engine/Log.h"
#include "platform/http/WebRequest.h"

#include <algorithm>
#include <cassert>

std::shared_ptr<BundleRequest> BundleRequest::Get(std::string url, int version, std::uint32_t checksum) {
    return std::shared_ptr<BundleRequest>(
        new BundleRequest(BundleCache::Current(), std::move(url), version, checksum));
}

BundleRequest::BundleRequest(BundleCache& cache, std::string url, int version, std::uint32_t checksum)
    : cache_(cache), url_(std::move(url)), version_(version), checksum_(checksum) {}

BundleRequest& BundleRequest::SendWebRequest() {
    assert(!sent_ && "send each bundle request once");
    sent_ = true;
    // The catalogue writes the text "null" for a module without a bundle.
    if (url_.empty() || url_ == "null") {
        Finish(nullptr, true, false, url_.empty() ? "Bundle address is empty" : "Bundle address is \"null\"");
        return *this;
    }
    if (std::shared_ptr<AssetBundle> cached = cache_.OpenCached(url_, version_, checksum_)) {
        Finish(std::move(cached), false, false, {});
        return *this;
    }
    part_ = cache_.DownloadPath(url_, version_);
    StartDownload(nullptr);
    return *this;
}

void BundleRequest::StartDownload(std::unique_ptr<DownloadFile> cut) const {
    download_ = WebRequest::Get(url_);
    download_->SetBodyLimit(cache_.SizeLimit());
    // A large bundle on a slow line may take long; only a stall ends it.
    download_->SetTimeLimit(std::chrono::milliseconds::zero());
    download_->KeepCutDownload();
    // The temporary file fills as the body arrives; the cache renames it when complete.
    if (cut)
        download_->ResumeDownload(std::move(cut));
    else
        download_->SetDownloadFile(part_);
    download_->SendWebRequest();
}

BundleRequest::~BundleRequest() {
    // Dropped while its archive was checked: nobody publishes it.
    if (checking_.valid()) {
        checking_.wait();
        std::error_code ec;
        std::filesystem::remove(part_, ec);
    }
}

void BundleRequest::Settle() const {
    if (done_)
        return;
    if (checking_.valid()) {
        if (checking_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        std::string error;
        std::shared_ptr<AssetBundle> bundle =
            cache_.PublishChecked(url_, version_, part_, checking_.get(), error, &damaged_);
        Finish(bundle, bundle == nullptr, false, std::move(error));
        return;
    }
    if (!download_ || !download_->IsDone())
        return;
    std::shared_ptr<WebRequest> download = std::move(download_);
    if (download->IsNetworkError()) {
        if (std::unique_ptr<DownloadFile> cut = download->TakeCutDownload(); cut && resumes_ < kMaxResumes) {
            ++resumes_;
            Log::Info("Bundle transfer cut at " + std::to_string(cut->Size()) + " bytes (" +
                      download->Error() + "); resuming");
            StartDownload(std::move(cut));
            return;
        }
    }
    // The part a resume asked for is not there (the file changed): once more from the start.
    if (download->IsHttpError() && download->ResponseCode() == 416 && download->ResumeFrom() > 0) {
        StartDownload(nullptr);
        return;
    }
    if (download->IsNetworkError()) {
        Finish(nullptr, true, false, download->Error());
    } else if (download->IsHttpError()) {
        Finish(nullptr, false, true, download->Error());
    } else if (cache_.BackgroundChecks()) {
        checking_ = std::async(std::launch::async, &BundleCache::CheckDownload, part_, checksum_,
                               download->DownloadedCrc32(), cache_.SizeLimit());
    } else {
        std::string error;
        std::shared_ptr<AssetBundle> bundle = cache_.StoreDownload(
            url_, version_, checksum_, part_, download->DownloadedCrc32(), error, &damaged_);
        Finish(bundle, bundle == nullptr, false, std::move(error));
    }
}

void BundleRequest::Finish(std::shared_ptr<AssetBundle> bundle, bool networkError, bool httpError,
                           std::string error) const {
    done_ = true;
    bundle_ = std::move(bundle);
    networkError_ = networkError;
    httpError_ = httpError;
    error_ = std::move(error);
}

bool BundleRequest::IsDone() const {
    Settle();
    return done_;
}

float BundleRequest::Progress() const {
    if (IsDone())
        return 1.0f;
    if (download_)
        progress_ = std::max(progress_, std::clamp(download_->Progress(), 0.0f, 1.0f));
    return progress_;
}

bool BundleRequest::IsNetworkError() const {
    return IsDone() && networkError_;
}

bool BundleRequest::IsHttpError() const {
    return IsDone() && httpError_;
}

bool BundleRequest::IsDamaged() const {
    return IsDone() && damaged_;
}

const std::string& BundleRequest::Error() const {
    Settle();
    return error_;
}

std::shared_ptr<AssetBundle> BundleRequest::Bundle() const {
    Settle();
    return bundle_;
}
