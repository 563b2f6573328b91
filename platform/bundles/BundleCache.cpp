/*
 * Keeps downloaded bundles in one folder and lets a file become a cached bundle only after it has
 * passed its checks. Store writes bytes from memory to a part file and hands it to StoreDownload,
 * which runs CheckDownload and then PublishChecked. CheckDownload works from its arguments alone,
 * so it can run on a worker, while PublishChecked renames the part and deletes other versions.
 * OpenCached reads a bundle back and deletes a file that fails. There is no separate index: the
 * file names carry address key, version and kind.
 */
#include "platform/bundles/BundleCache.h"

#include "platform/bundles/AssetBundle.h"
#include "platform/engine/Log.h"
#include "platform/http/DownloadFile.h"

#include <sodium.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <string_view>
#include <vector>

namespace {

// Not owned: whoever calls SetCurrent keeps the cache alive while it is in use.
BundleCache* g_current = nullptr;

constexpr const char* kFolderName = "BundleCache";
constexpr const char* kBundleSuffix = ".bundle";
constexpr const char* kPartSuffix = ".part";

// Written and closed; StoreDownload flushes it before the rename.
bool WritePart(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::string("cannot create a file in the bundle cache: ") + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    // write may take fewer bytes than it was given, so each turn goes on from what is already
    // written. Empty input skips the loop and leaves an empty file.
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The text is built before close, which may change errno.
            error = std::string("cannot write the bundle to the cache: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only on close, so its result counts too.
    if (::close(fd) != 0) {
        error = std::string("cannot write the bundle to the cache: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Flushes the file to the device, so that the rename never publishes a file whose data
// is not yet on disk; empty on success, otherwise why not.
std::string FlushToDevice(const std::filesystem::path& path) {
    // fsync flushes the file's data whichever descriptor wrote it, so a fresh read-only one is
    // enough.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        std::string error = std::string("cannot write the bundle to the cache: ") + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return error;
    }
    ::close(fd);
    return {};
}

// Eight digits with leading zeros, plus the terminator: 255 gives "000000ff".
std::string Hex32(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

} // namespace

// Only the path is composed here; the folder appears with the first DownloadPath or PartPath.
BundleCache::BundleCache(std::filesystem::path userDataFolder, std::size_t sizeLimit)
    : folder_(std::move(userDataFolder) / kFolderName), sizeLimit_(sizeLimit) {
    // Picks libsodium's fastest implementations; hashing works (more slowly) even if it fails.
    static const int sodiumReady = sodium_init();
    (void)sodiumReady;
}

BundleCache& BundleCache::Current() {
    assert(g_current && "BundleCache::SetCurrent was not called");
    return *g_current;
}

void BundleCache::SetCurrent(BundleCache* cache) {
    g_current = cache;
}

std::uint32_t BundleCache::Crc32(const std::string& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB per call.
    for (std::size_t offset = 0; offset < bytes.size(); offset += 1u << 30) {
        // The cast to uInt needs a piece that fits 32 bits: 2.5 GiB goes in as 1, 1 and 0.5 GiB,
        // each call carrying the running CRC on.
        std::size_t length = std::min<std::size_t>(bytes.size() - offset, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + offset), static_cast<uInt>(length));
    }
    return static_cast<std::uint32_t>(crc);
}

// A file that cannot be opened gives 0, the CRC of no bytes, which a caller comparing with a
// non-zero checksum sees as a mismatch.
std::uint32_t BundleCache::FileCrc32(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(256 * 1024);
    uLong crc = crc32(0L, Z_NULL, 0);
    // The last, short read fails but still delivers bytes, hence the gcount test: 600 KiB arrives
    // as 256, 256 and 88 KiB.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(in.gcount()));
    }
    return static_cast<std::uint32_t>(crc);
}

std::string BundleCache::AddressKey(const std::string& url) const {
    // An unkeyed BLAKE2b digest: stable across runs and builds, unlike std::hash.
    std::array<unsigned char, 16> digest;
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(url.data()),
                       url.size(), nullptr, 0);
    // Two hex digits for each of the 16 bytes, plus the terminator. The key holds no '-', so the
    // first dash in a file name ends it.
    std::array<char, 33> hex;
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    return hex.data();
}

std::filesystem::path BundleCache::PathOf(const std::string& url, int version) const {
    return folder_ / (AddressKey(url) + "-" + std::to_string(version) + kBundleSuffix);
}

bool BundleCache::IsVersionCached(const std::string& url, int version) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(url, version), ec);
}

std::shared_ptr<AssetBundle> BundleCache::OpenCached(const std::string& url, int version,
                                                     std::uint32_t checksum) {
    // A plain miss returns here without a log line; only a file that exists and fails is dropped.
    if (!IsVersionCached(url, version))
        return nullptr;
    const std::filesystem::path path = PathOf(url, version);
    Checked opened = OpenCachedFile(path, checksum, sizeLimit_);
    if (!opened.bundle)
        DropCached(path, opened.error);
    return opened.bundle;
}

BundleCache::Checked BundleCache::OpenCachedFile(const std::filesystem::path& path, std::uint32_t checksum,
                                                 std::size_t sizeLimit) {
    Checked opened;
    // A checksum of 0 means none was given, and the file is then not read for its CRC.
    if (checksum != 0 && FileCrc32(path) != checksum) {
        opened.error = "its CRC32 is not " + Hex32(checksum);
        opened.damaged = true;
    } else {
        std::shared_ptr<AssetBundle> bundle = AssetBundle::Open(path.string(), sizeLimit, opened.error);
        if (bundle && bundle->ReadAhead(opened.error))
            opened.bundle = std::move(bundle);
        // Any failure to open or read ahead counts as damage here, since the cure is the same:
        // drop the file and download again.
        opened.damaged = opened.bundle == nullptr;
    }
    return opened;
}

void BundleCache::DropCached(const std::filesystem::path& path, const std::string& why) {
    Log::Warning("Bundle cache: dropping " + path.filename().string() + ": " + why);
    // Removal is best effort: with an error_code a failure neither throws nor reaches the caller.
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

std::shared_ptr<AssetBundle> BundleCache::Store(const std::string& url, int version, std::uint32_t checksum,
                                                const std::string& bytes, std::string& error) {
    // Checked before anything touches the disk; an archive of exactly the limit still passes.
    if (bytes.size() > sizeLimit_) {
        error = "bundle is " + std::to_string(bytes.size()) + " bytes, more than the limit of " +
                std::to_string(sizeLimit_);
        return nullptr;
    }
    std::filesystem::path part = DownloadPath(url, version);
    // RemoveOtherVersions spares numbered parts, so a half-written one has to be removed here.
    if (!WritePart(part, bytes, error)) {
        std::error_code ec;
        std::filesystem::remove(part, ec);
        return nullptr;
    }
    return StoreDownload(url, version, checksum, part, Crc32(bytes), error);
}

std::filesystem::path BundleCache::DownloadPath(const std::string& url, int version) const {
    // Numbered, so two downloads of the same bundle never write one file.
    static unsigned next = 0;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // The first call of a run, for version 3, gives "<key>-3-1.part". The second dash is how
    // RemoveOtherVersions tells this name from that of PartPath.
    return folder_ /
           (AddressKey(url) + "-" + std::to_string(version) + "-" + std::to_string(++next) + kPartSuffix);
}

// Without a number the name is the same in every run, so two writers at once would share the file;
// BundleRequest lets one request at a time hold it.
std::filesystem::path BundleCache::PartPath(const std::string& url, int version) const {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    return folder_ / (AddressKey(url) + "-" + std::to_string(version) + kPartSuffix);
}

std::shared_ptr<AssetBundle> BundleCache::StoreDownload(const std::string& url, int version,
                                                        std::uint32_t checksum,
                                                        const std::filesystem::path& part, std::uint32_t crc,
                                                        std::string& error, bool* damaged) {
    return PublishChecked(url, version, part, CheckDownload(part, checksum, crc, sizeLimit_), error, damaged);
}

BundleCache::Checked BundleCache::CheckDownload(const std::filesystem::path& part, std::uint32_t checksum,
                                                std::uint32_t crc, std::size_t sizeLimit) {
    Checked checked;
    // Comparing two numbers comes first, so bytes with the wrong checksum are neither flushed nor
    // opened.
    if (checksum != 0 && crc != checksum) {
        checked.error = "bundle checksum mismatch: expected CRC32 " + Hex32(checksum) + ", got " + Hex32(crc);
        checked.damaged = true;
        return checked;
    }
    // The flush waits on the device and the check on the processor: both at once. The
    // flush thread touches nothing but its own descriptor.
    std::future<std::string> flushed = std::async(std::launch::async, FlushToDevice, part);
    // Opened once: the handle reads the same file after the rename.
    std::string error;
    std::shared_ptr<AssetBundle> bundle = AssetBundle::Open(part.string(), sizeLimit, error);
    // The steps stop at the first failure, so the error is that of the step that failed.
    const bool readable = bundle && bundle->VerifyFiles(error) && bundle->ReadAhead(error);
    // Waits on every outcome, so the flush is finished with the part before the caller renames or
    // removes it.
    std::string flushError = flushed.get();
    if (!readable) {
        checked.error = "downloaded file is not a readable bundle: " + error;
        checked.damaged = true;
    } else if (!flushError.empty()) {
        // Not marked damaged: the bytes were good and the device failed, so BundleRequest does not
        // fetch them again.
        checked.error = std::move(flushError);
    } else {
        checked.bundle = std::move(bundle);
    }
    return checked;
}

std::shared_ptr<AssetBundle> BundleCache::PublishChecked(const std::string& url, int version,
                                                         const std::filesystem::path& part, Checked checked,
                                                         std::string& error, bool* damaged) {
    std::error_code ec;
    // Set on success as well, to false; a rename that fails below also leaves it false.
    if (damaged)
        *damaged = checked.damaged;
    if (!checked.bundle) {
        error = std::move(checked.error);
        std::filesystem::remove(part, ec);
        return nullptr;
    }
    // Both names lie in the same folder, so the rename moves no data and replaces a file of the
    // same version in one step.
    std::filesystem::rename(part, PathOf(url, version), ec);
    if (ec) {
        error = "cannot move the bundle into the cache: " + ec.message();
        std::filesystem::remove(part, ec);
        return nullptr;
    }
    // Other versions go only once the new one is in place, so a failure above leaves them usable.
    RemoveOtherVersions(url, version);
    return checked.bundle;
}

void BundleCache::RemoveOtherVersions(const std::string& url, int version) const {
    const std::string prefix = AddressKey(url) + "-";
    const std::string keep = PathOf(url, version).filename().string();
    // A part an earlier run left of an older version would never be continued.
    const std::string keepPart = PartPath(url, version).filename().string();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        std::string name = entry.path().filename().string();
        // A part's origin goes with its part.
        const std::string_view suffix = DownloadFile::kOriginSuffix;
        const std::string part = name.ends_with(suffix) ? name.substr(0, name.size() - suffix.size()) : name;
        // With version 3 kept, "<key>-2.bundle" and "<key>-2.part" are stale. "<key>-2-7.part" is
        // not: the dash after the version marks a numbered part, which a running download may
        // still be filling.
        const bool stale = (name != keep && name.ends_with(kBundleSuffix)) ||
                           (part != keepPart && part.ends_with(kPartSuffix) &&
                            part.find('-', prefix.size()) == std::string::npos);
        // The stale test alone also matches files of other addresses; the prefix confines the
        // removal to this one.
        if (name.starts_with(prefix) && stale) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

// Counts every regular file directly in the folder, so parts and their origin files add to the
// total.
std::uintmax_t BundleCache::UsedBytes() const {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        std::error_code sizeError;
        if (entry.is_regular_file(sizeError)) {
            const std::uintmax_t size = entry.file_size(sizeError);
            // On failure file_size returns the largest possible value, which would ruin the sum; a
            // file that vanished meanwhile is skipped.
            if (!sizeError)
                total += size;
        }
    }
    return total;
}

bool BundleCache::ClearCache() {
    std::error_code ec;
    if (!std::filesystem::exists(folder_, ec))
        return true;
    // Takes the folder itself and any parts along; DownloadPath and PartPath create it again.
    std::filesystem::remove_all(folder_, ec);
    if (ec) {
        Log::Error("Bundle cache: cannot empty " + folder_.string() + ": " + ec.message());
        return false;
    }
    return true;
}
