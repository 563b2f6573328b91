/*
 * Reads zip archives through one libzip handle, which a ZipArchive owns from Open to its
 * destructor. Open first takes the declared entry count from the file's tail with plain stream
 * reads, and lets libzip parse the directory only when that count is within the limit. Read
 * fetches one entry by name into memory, while VerifyAll walks all entries by index and throws the
 * data away. Both rely on reading an entry to its end, which is where libzip compares the CRC.
 */
#include "platform/bundles/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <vector>

namespace {

std::string OpenErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Reads a little-endian number, starting from the highest byte: 50 4b 05 06 becomes 0x06054b50,
// the signature looked for below. At most 8 bytes fit the result.
std::uint64_t Little(const unsigned char* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// The entry count that the end-of-central-directory record declares (its zip64 form when that is
// used), read from the file's tail without reading the directory; nothing when there is no record.
std::optional<std::uint64_t> DeclaredEntries(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    // The stream was opened at its end, so this position is the file size.
    const std::streamoff size = in.tellg();
    // The record is 22 bytes plus a comment of at most 64 KiB, and a zip64 locator sits before it.
    const std::streamoff tail = std::min<std::streamoff>(size, 22 + 65535 + 20);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(tail));
    in.seekg(size - tail);
    in.read(reinterpret_cast<char*>(bytes.data()), tail);
    // Searches backwards, so the match nearest the end of the file wins; without an archive
    // comment the first step finds it. A file under 22 bytes makes the start negative and the loop
    // does not run.
    for (std::streamoff at = tail - 22; at >= 0; --at) {
        const unsigned char* record = bytes.data() + at;
        if (Little(record, 4) != 0x06054b50)
            continue;
        // 0xffff here means that the real count is in the zip64 record. With no locator in the 20
        // bytes before this record, 65535 itself is returned, which is still above kMaxEntries.
        const std::uint64_t count = Little(record + 10, 2);
        if (count != 0xffff || at < 20 || Little(record - 20, 4) != 0x07064b50)
            return count;
        // zip64: the locator names where the larger record is.
        const auto recordAt = static_cast<std::streamoff>(Little(record - 20 + 8, 8));
        unsigned char zip64[56];
        // A seek does nothing while the stream's fail flag is set, so flags left by the tail read
        // are cleared first.
        in.clear();
        in.seekg(recordAt);
        if (!in.read(reinterpret_cast<char*>(zip64), sizeof zip64) || Little(zip64, 4) != 0x06064b50)
            return count;
        // The total entry count is the 8 bytes at offset 32 of the zip64 record.
        return Little(zip64 + 32, 8);
    }
    return std::nullopt;
}
} // namespace

ZipArchive::~ZipArchive() {
    // Discard, not close: the archive was opened read-only and there is nothing to write back.
    zip_discard(archive_);
}

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path, std::string& error) {
    // A missing file, or one with no end record, gives no count and goes on to zip_open, which
    // supplies the reason for the failure.
    if (const auto entries = DeclaredEntries(path); entries && *entries > kMaxEntries) {
        error = "the archive has " + std::to_string(*entries) + " entries, more than the limit of " +
                std::to_string(kMaxEntries);
        return nullptr;
    }
    int code = 0;
    // Read-only, and the central directory must agree with the local headers.
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        error = "not a readable archive: " + OpenErrorText(code);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<ZipArchive>(new ZipArchive(archive));
}

bool ZipArchive::Contains(const std::string& name) const {
    return zip_name_locate(archive_, name.c_str(), ZIP_FL_ENC_GUESS) >= 0;
}

std::vector<std::string> ZipArchive::EntryNames() const {
    std::vector<std::string> names;
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // An entry whose name libzip cannot give is left out, so the list can be shorter than the
        // entry count.
        if (const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS)) {
            names.emplace_back(name);
        }
    }
    return names;
}

bool ZipArchive::Read(const std::string& name, std::size_t limit, std::string& bytes,
                      std::string& error) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // An entry with no recorded size is reported as absent too, since both the limit check and the
    // buffer below depend on it.
    if (zip_stat(archive_, name.c_str(), ZIP_FL_ENC_GUESS, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        error = "no file '" + name + "' in the archive";
        return false;
    }
    // Checked before the resize, so a declared size cannot make the buffer larger than `limit`.
    if (stat.size > limit) {
        error = "file '" + name + "' is " + std::to_string(stat.size) + " bytes, more than the limit of " +
                std::to_string(limit);
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive_, stat.index, 0);
    if (!file) {
        error = "cannot open '" + name + "': " + zip_strerror(archive_);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(stat.size));
    zip_int64_t got = bytes.empty() ? 0 : zip_fread(file, bytes.data(), stat.size);
    // A read past the end confirms the CRC of the whole entry.
    char probe = 0;
    // A 5-byte entry passes with got 5 and a probe of 0. A probe of 1 would mean more data than
    // declared, and -1 a read error such as a CRC mismatch. An empty entry skips the first read
    // but is still probed.
    bool ok = got == static_cast<zip_int64_t>(stat.size) && zip_fread(file, &probe, 1) == 0;
    // The text comes from the open file handle, so it is taken before zip_fclose.
    if (!ok)
        error = "file '" + name + "' is damaged: " + zip_file_strerror(file);
    zip_fclose(file);
    // The caller never receives part of a damaged entry.
    if (!ok)
        bytes.clear();
    return ok;
}

bool ZipArchive::VerifyAll(std::size_t limit, std::string& error) const {
    std::array<char, 64 * 1024> buffer;
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || stat.size > limit) {
            error = std::string("file '") + (stat.valid & ZIP_STAT_NAME ? stat.name : "?") +
                    "' is missing its size or is larger than the limit of " + std::to_string(limit) +
                    " bytes";
            return false;
        }
        zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(i), 0);
        if (!file) {
            error = std::string("cannot open an entry: ") + zip_strerror(archive_);
            return false;
        }
        zip_int64_t got = 0;
        // The empty body is intended: reading is the check. The result is 0 at a good end and
        // negative on damage, and the one 64 KiB buffer serves entries of whatever size.
        while ((got = zip_fread(file, buffer.data(), buffer.size())) > 0) {
        }
        if (got < 0) {
            const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            error = "file '" + std::string(name ? name : "?") + "' is damaged: " + zip_file_strerror(file);
        }
        // Closed on both paths, after the error text was taken from the handle and before the
        // early return.
        zip_fclose(file);
        if (got < 0)
            return false;
    }
    return true;
}
