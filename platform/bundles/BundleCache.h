#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class AssetBundle;

// Downloaded bundles on disk, one version per address, in "<user data>/BundleCache".
// Files are named by a hash of the address ("<32 hex digits>-<version>.bundle"), never
// by the address itself. A bundle is written to a temporary file (a download fills it
// as it arrives), checked to open as a bundle, and only then renamed into place, so a
// cut transfer, a full disk or a damaged archive never becomes a cached bundle. Main
// thread only.
class BundleCache {
  public:
    static constexpr std::size_t kDefaultSizeLimit = 512u * 1024u * 1024u;

    explicit BundleCache(std::filesystem::path userDataFolder, std::size_t sizeLimit = kDefaultSizeLimit);

    // The cache that BundleRequest uses; set by the application at start-up and by
    // tests. Asserts that one is set.
    static BundleCache& Current();
    static void SetCurrent(BundleCache* cache);

    const std::filesystem::path& Folder() const { return folder_; }
    // Largest archive accepted, and largest file read out of one, in bytes.
    std::size_t SizeLimit() const { return sizeLimit_; }

    bool IsVersionCached(const std::string& url, int version) const;
    // The cached bundle for that address and version, or nothing. A cached file that no
    // longer opens, or whose CRC32 is not a non-zero `checksum`, is removed (and logged)
    // so the caller downloads it again.
    std::shared_ptr<AssetBundle> OpenCached(const std::string& url, int version, std::uint32_t checksum);
    // Caches a downloaded archive under that version, replacing every other version of
    // the address, and opens it. Nothing, with `error` saying why, when the bytes do not
    // match a non-zero `checksum`, cannot be written, or are not a readable bundle; the
    // cache is then as it was.
    std::shared_ptr<AssetBundle> Store(const std::string& url, int version, std::uint32_t checksum,
                                       const std::string& bytes, std::string& error);
    // A fresh temporary file name in the cache folder (created if missing) for a download
    // of that address and version, to be passed to StoreDownload once it is complete.
    std::filesystem::path DownloadPath(const std::string& url, int version) const;
    // The one temporary file name (folder created if missing) of that address and version that
    // outlives the program: what a download cut by quitting left there is continued by the next.
    std::filesystem::path PartPath(const std::string& url, int version) const;
    // Store for a download already written (and closed) to `part`, whose bytes have the
    // CRC32 `crc`: the same checks, without reading the file back for the checksum. The
    // archive is opened once; `part` is flushed to the device and renamed into place,
    // or removed when refused. `damaged` (when given) tells a refusal of the bytes themselves
    // (checksum, not a readable bundle) from one of the device.
    std::shared_ptr<AssetBundle> StoreDownload(const std::string& url, int version, std::uint32_t checksum,
                                               const std::filesystem::path& part, std::uint32_t crc,
                                               std::string& error, bool* damaged = nullptr);
    // A downloaded archive checked for publishing, or a cached one opened: the bundle, or why not.
    struct Checked {
        std::shared_ptr<AssetBundle> bundle;
        std::string error;
        bool damaged = false; // the bytes themselves were refused
    };
    // The cached file of that address and version, if there is one; OpenCachedFile reads it on any
    // thread, DropCached removes one that did not open (main thread).
    std::filesystem::path CachedPath(const std::string& url, int version) const {
        return PathOf(url, version);
    }
    static Checked OpenCachedFile(const std::filesystem::path& path, std::uint32_t checksum,
                                  std::size_t sizeLimit);
    static void DropCached(const std::filesystem::path& path, const std::string& why);
    // The checks of StoreDownload that read only `part` (checksum, opening and indexing the
    // archive, flushing it), safe on any thread; PublishChecked then does the rest on the main
    // thread.
    static Checked CheckDownload(const std::filesystem::path& part, std::uint32_t checksum, std::uint32_t crc,
                                 std::size_t sizeLimit);
    std::shared_ptr<AssetBundle> PublishChecked(const std::string& url, int version,
                                                const std::filesystem::path& part, Checked checked,
                                                std::string& error, bool* damaged = nullptr);
    // Bundle requests open cached archives and check downloads on a worker thread, so that a large
    // archive does not stop the frames (the application); off, they do it at once (tests that step
    // frames).
    void SetBackgroundChecks(bool on) { backgroundChecks_ = on; }
    bool BackgroundChecks() const { return backgroundChecks_; }

    // Removes every cached bundle; false (and a log line) when some file stays.
    bool ClearCache();
    // Bytes the cached bundles take on disk (0 for an empty or missing folder).
    std::uintmax_t UsedBytes() const;

    // CRC32 (the zip polynomial) of a byte string, and of a file's bytes.
    static std::uint32_t Crc32(const std::string& bytes);
    static std::uint32_t FileCrc32(const std::filesystem::path& path);

  private:
    std::string AddressKey(const std::string& url) const;
    std::filesystem::path PathOf(const std::string& url, int version) const;
    void RemoveOtherVersions(const std::string& url, int version) const;

    std::filesystem::path folder_;
    std::size_t sizeLimit_;
    bool backgroundChecks_ = false;
};
