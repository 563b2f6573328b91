/*
 * Gathers named byte strings in memory and turns them into one zip file through libzip. Add
 * touches only the list; Write does the disk work and can be called again, since it leaves the
 * list as it was. The archive is built under a neighbouring ".part" name and renamed to the target
 * as the last step, so a failure on the way leaves the file already at the target untouched.
 */
#include "platform/bundles/BundleWriter.h"

#include <zip.h>

#include <filesystem>

namespace {

// 1980-01-01, the earliest time a zip entry can carry: no build date leaks in.
constexpr time_t kFixedTime = 315532800;

} // namespace

// A replaced file keeps its first place: adding a, b and a again writes a with the new bytes, then
// b.
void BundleWriter::Add(std::string path, std::string bytes) {
    for (auto& file : files_) {
        if (file.first == path) {
            file.second = std::move(bytes);
            return;
        }
    }
    files_.emplace_back(std::move(path), std::move(bytes));
}

bool BundleWriter::Write(const std::string& path, std::string& error) const {
    const std::string part = path + ".part";
    int code = 0;
    zip* archive = zip_open(part.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        error = "cannot create " + part + ": " + zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return false;
    }
    for (const auto& [name, bytes] : files_) {
        // The archive copies nothing until zip_close, and our strings outlive it.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        // A successful add hands the source to the archive, so it is freed here only when the add
        // failed.
        if (index < 0) {
            if (source)
                zip_source_free(source);
            error = "cannot add " + name + ": " + zip_strerror(archive);
            zip_discard(archive);
            return false;
        }
        zip_uint64_t entry = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, entry, kFixedTime, 0);
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    if (zip_close(archive) != 0) {
        error = "cannot write " + part + ": " + zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) {
        // The text is built before the clean-up, because remove() overwrites ec.
        error = "cannot move " + part + " to " + path + ": " + ec.message();
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}
