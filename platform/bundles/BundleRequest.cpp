#include "platform/bundles/BundleRequest.h"

#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleCache.h"
#include "platform/engine/Log.h"
#include "platform/http/DownloadFile.h"
#include "platform/http/WebRequest.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <thread>

namespace {
// Temporary files that live requests write; a second request for the same bundle meanwhile takes a
// numbered one of its own.
std::set<std::filesystem::path>& PartsInUse() {
    static std::set<std::filesystem::path> parts;
    return parts;
}

// Runs `work` on a thread of its own. Unlike std::async's, the future does not wait for the thread
// to end: a frame that takes the result never waits on a worker that the system has not yet
// scheduled to exit.
template <class Work> auto OnWorker(Work work) -> std::future<decltype(work())> {
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    std::thread(std::move(task)).detach();
    return result;
}

// Size and CRC32 of the bytes in a temporary file (0 bytes when it cannot be read).
std::pair<std::size_t, std::uint32_t> ReadLeftover(const std::filesystem::path& part) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(part, ec);
    if (ec)
        return {0, 0};
    return {static_cast<std::size_t>(size), BundleCache::FileCrc32(part)};
}
} // namespace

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
    if (cache_.IsVersionCached(url_, version_)) {
        // Opening and indexing a large archive takes long: the frames go on meanwhile.
        if (cache_.BackgroundChecks()) {
            opening_ = OnWorker(
                [path = cache_.CachedPath(url_, version_), checksum = checksum_, limit = cache_.SizeLimit()] {
                    return BundleCache::OpenCachedFile(path, checksum, limit);
                });
            return *this;
        }
        if (std::shared_ptr<AssetBundle> cached = cache_.OpenCached(url_, version_, checksum_)) {
            Finish(std::move(cached), false, false, {});
            return *this;
        }
    }
    BeginDownload();
    return *this;
}

void BundleRequest::BeginDownload() const {
    part_ = cache_.PartPath(url_, version_);
    holdsPart_ = PartsInUse().insert(part_).second;
    if (!holdsPart_)
        part_ = cache_.DownloadPath(url_, version_);
    std::error_code ec;
    if (!holdsPart_ || !std::filesystem::is_regular_file(part_, ec)) {
        StartDownload(nullptr);
        return;
    }
    // The bytes already held show as progress from the first frame, before the server answers.
    leftoverOrigin_ = DownloadFile::ReadOrigin(part_);
    const std::uintmax_t held = std::filesystem::file_size(part_, ec);
    if (!ec && leftoverOrigin_.total > 0)
        progress_ = std::clamp(
            static_cast<float>(static_cast<double>(held) / static_cast<double>(leftoverOrigin_.total)), 0.0f,
            1.0f);
    if (cache_.BackgroundChecks()) {
        leftover_ = OnWorker([part = part_] { return ReadLeftover(part); });
    } else {
        ContinueLeftover(ReadLeftover(part_));
    }
}

void BundleRequest::ContinueLeftover(std::pair<std::size_t, std::uint32_t> leftover) const {
    const auto [size, crc] = leftover;
    if (size == 0 || size > cache_.SizeLimit()) {
        progress_ = 0.0f;
        StartDownload(nullptr);
        return;
    }
    Log::Info("Bundle transfer continues from the " + std::to_string(size) + " bytes an earlier one left");
    StartDownload(std::make_unique<DownloadFile>(part_, size, crc, std::move(leftoverOrigin_)));
}

void BundleRequest::StartDownload(std::unique_ptr<DownloadFile> cut) const {
    continued_ = continued_ || cut != nullptr;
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

bool BundleRequest::RestartWhole() const {
    if (!damaged_ || !continued_ || restarted_)
        return false;
    restarted_ = true;
    continued_ = false;
    damaged_ = false;
    resumes_ = 0;
    Log::Warning("Bundle transfer: the continued download was refused (" + error_ +
                 "); downloading it whole");
    StartDownload(nullptr);
    return true;
}

BundleRequest::~BundleRequest() {
    // An archive still being opened, or a part being read, touches nothing of this request: its
    // worker finishes alone. Dropped while its archive was checked: nobody publishes it.
    if (checking_.valid()) {
        checking_.wait();
        std::error_code ec;
        std::filesystem::remove(part_, ec);
    }
    // An unfinished transfer leaves its bytes in part_ for the next request.
    download_.reset();
    if (holdsPart_)
        PartsInUse().erase(part_);
}

void BundleRequest::Settle() const {
    if (done_)
        return;
    if (opening_.valid()) {
        SettleOpening();
        return;
    }
    if (leftover_.valid()) {
        if (leftover_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            ContinueLeftover(leftover_.get());
        return;
    }
    if (checking_.valid()) {
        SettleChecking();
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
        continued_ = false;
        StartDownload(nullptr);
        return;
    }
    if (download->IsNetworkError()) {
        Finish(nullptr, true, false, download->Error());
    } else if (download->IsHttpError()) {
        Finish(nullptr, false, true, download->Error());
    } else if (cache_.BackgroundChecks()) {
        checking_ = OnWorker(
            [part = part_, checksum = checksum_, crc = download->DownloadedCrc32(),
             limit = cache_.SizeLimit()] { return BundleCache::CheckDownload(part, checksum, crc, limit); });
    } else {
        std::shared_ptr<AssetBundle> bundle = cache_.StoreDownload(
            url_, version_, checksum_, part_, download->DownloadedCrc32(), error_, &damaged_);
        if (!bundle && RestartWhole())
            return;
        Finish(bundle, bundle == nullptr, false, std::move(error_));
    }
}

void BundleRequest::SettleOpening() const {
    if (opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    BundleCache::Checked opened = opening_.get();
    if (opened.bundle) {
        Finish(std::move(opened.bundle), false, false, {});
        return;
    }
    // Damaged on disk since it was cached: fetched again.
    BundleCache::DropCached(cache_.CachedPath(url_, version_), opened.error);
    BeginDownload();
}

void BundleRequest::SettleChecking() const {
    if (checking_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    std::shared_ptr<AssetBundle> bundle =
        cache_.PublishChecked(url_, version_, part_, checking_.get(), error_, &damaged_);
    if (!bundle && RestartWhole())
        return;
    Finish(bundle, bundle == nullptr, false, std::move(error_));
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
