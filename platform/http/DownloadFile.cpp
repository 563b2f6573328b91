#include "platform/http/DownloadFile.h"

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

namespace {
// Writeback starts every so many bytes, so the owner's flush at the end has little left
// to wait for.
constexpr std::size_t kWritebackStep = 8u * 1024u * 1024u;
// An origin file is two short lines; anything longer is no origin of ours.
constexpr std::size_t kMaxOriginBytes = 1024;
} // namespace

std::filesystem::path DownloadFile::OriginPath(const std::filesystem::path& path) {
    std::filesystem::path origin = path;
    origin += kOriginSuffix;
    return origin;
}

DownloadFile::Origin DownloadFile::ReadOrigin(const std::filesystem::path& path) {
    std::ifstream in(OriginPath(path), std::ios::binary);
    std::string text(kMaxOriginBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // "<total>\n<validator>\n"; the validator goes into a request header, so it holds no line break.
    const std::size_t first = text.find('\n');
    if (text.size() > kMaxOriginBytes || first == std::string::npos || !text.ends_with('\n'))
        return {};
    Origin origin;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + first, origin.total);
    origin.validator = text.substr(first + 1, text.size() - first - 2);
    if (fault != std::errc() || end != text.data() + first ||
        origin.validator.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return {};
    return origin;
}

DownloadFile::~DownloadFile() {
    if (!settled_)
        Discard();
}

bool DownloadFile::Open(std::string& error) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append_ ? O_APPEND : O_TRUNC), 0600);
    if (fd_ < 0) {
        error = "cannot create the download file " + path_.filename().string() + ": " + std::strerror(errno);
        return false;
    }
    if (!originWritten_)
        WriteOrigin();
    return true;
}

void DownloadFile::SetOrigin(Origin origin) {
    if (origin == origin_)
        return;
    origin_ = std::move(origin);
    originWritten_ = false;
    // A file not yet opened may still hold an earlier answer's bytes: written once it is opened.
    if (fd_ >= 0)
        WriteOrigin();
}

void DownloadFile::WriteOrigin() {
    originWritten_ = true;
    if (origin_ == Origin{}) {
        RemoveOrigin();
        return;
    }
    // Without it a later run continues the bytes without If-Range, as before: nothing to report.
    std::ofstream out(OriginPath(path_), std::ios::binary | std::ios::trunc);
    out << origin_.total << '\n' << origin_.validator << '\n';
}

void DownloadFile::RemoveOrigin() {
    std::error_code ec;
    std::filesystem::remove(OriginPath(path_), ec);
}

bool DownloadFile::Append(const char* data, std::size_t size, std::string& error) {
    if (fd_ < 0 && !Open(error))
        return false;
    const std::size_t before = size_;
    for (std::size_t written = 0; written < size;) {
        ssize_t n = ::write(fd_, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = "cannot write the download file " + path_.filename().string() + ": " +
                    std::strerror(n < 0 ? errno : ENOSPC);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // zlib takes at most 4 GiB per call; curl hands far smaller pieces.
    for (std::size_t offset = 0; offset < size; offset += 1u << 30) {
        std::size_t length = std::min<std::size_t>(size - offset, 1u << 30);
        crc_ = static_cast<std::uint32_t>(
            crc32(crc_, reinterpret_cast<const Bytef*>(data + offset), static_cast<uInt>(length)));
    }
    size_ += size;
    if (before / kWritebackStep != size_ / kWritebackStep) {
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    return true;
}

void DownloadFile::Restart() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    size_ = 0;
    crc_ = 0;
    append_ = false;
    origin_ = {};
    originWritten_ = true;
    RemoveOrigin();
}

void DownloadFile::Suspend() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    append_ = true;
}

bool DownloadFile::Finish(std::string& error) {
    if (fd_ < 0 && !Open(error))
        return false;
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        error = "cannot write the download file " + path_.filename().string() + ": " + std::strerror(errno);
        Discard();
        return false;
    }
    // Complete: nothing is left to continue.
    RemoveOrigin();
    settled_ = true;
    return true;
}

void DownloadFile::Keep() {
    Suspend();
    settled_ = true;
}

void DownloadFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    RemoveOrigin();
    settled_ = true;
}
