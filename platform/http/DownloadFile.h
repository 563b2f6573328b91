#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// The body of a download written to a file as it arrives, with the CRC32 (the zip
// polynomial) of the bytes written, so the owner never reads the file back to check it.
// The file is created (or replaced) by the first write and removed by Discard() or by
// the destructor unless Finish() succeeded: a failed download leaves no file behind.
class DownloadFile {
  public:
    // What the server said of the whole body: its length (0 when unknown) and the validator that a
    // request continuing it sends as If-Range (empty when none), so that a body changed meanwhile
    // comes whole instead of being spliced onto the old bytes. Kept in a small file beside the
    // download (OriginPath) so that a later run knows them before the server answers.
    struct Origin {
        std::size_t total = 0;
        std::string validator;
        bool operator==(const Origin&) const = default;
    };
    static constexpr const char* kOriginSuffix = ".origin";
    static std::filesystem::path OriginPath(const std::filesystem::path& path);
    // The origin kept beside the download at `path`; empty when there is none or it is unreadable.
    static Origin ReadOrigin(const std::filesystem::path& path);

    explicit DownloadFile(std::filesystem::path path) : path_(std::move(path)) {}
    // The file at `path` as a cut download that already holds `size` bytes whose CRC32 is `crc`
    // (one left by an earlier run, with the origin kept beside it): the next Append continues it.
    DownloadFile(std::filesystem::path path, std::size_t size, std::uint32_t crc, Origin origin)
        : path_(std::move(path)), append_(true), size_(size), crc_(crc), origin_(std::move(origin)),
          originWritten_(true) {}
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::size_t Size() const { return size_; }
    std::uint32_t Crc32() const { return crc_; }
    const Origin& GetOrigin() const { return origin_; }
    // Written beside the file once the file is opened for the bytes it describes, so that a kill
    // never leaves it beside an earlier answer's bytes.
    void SetOrigin(Origin origin);

    // False, with `error` saying why (a full disk, a folder that cannot hold the file).
    bool Append(const char* data, std::size_t size, std::string& error);
    // Empties the file and forgets its origin: a new answer (after a redirect, or a whole body for
    // a resumed one) replaces what came before it.
    void Restart();
    // Closes the file keeping its bytes and CRC: the next Append continues it (a resumed
    // download). Unless finished later, the destructor still removes it.
    void Suspend();
    // Closes the complete file (an empty body gives an empty file). Its data is on its
    // way to the device; an owner that publishes the file by a rename flushes it first
    // (fsync), which by then has little left to wait for.
    bool Finish(std::string& error);
    void Discard();
    // Closes the file and leaves its bytes at the path for a later run to continue.
    void Keep();

  private:
    bool Open(std::string& error);
    void WriteOrigin();
    void RemoveOrigin();

    std::filesystem::path path_;
    int fd_ = -1;
    // Finished or discarded: the destructor leaves the path alone.
    bool settled_ = false;
    // The next open continues the file instead of replacing it.
    bool append_ = false;
    std::size_t size_ = 0;
    std::uint32_t crc_ = 0;
    Origin origin_;
    // origin_ is what the file beside the download says.
    bool originWritten_ = false;
};
