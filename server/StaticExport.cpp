#include "server/StaticExport.h"

#include "server/StaticFiles.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {
bool Within(const fs::path& outer, const fs::path& inner) {
    const auto [outerEnd, innerAt] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return outerEnd == outer.end();
}

// The first link among the existing parts of target / relative, from target down; empty when none.
fs::path LinkOnTheWay(const fs::path& target, const fs::path& relative) {
    fs::path at = target;
    for (const auto& part : relative) {
        at /= part;
        std::error_code error;
        const auto status = fs::symlink_status(at, error);
        if (error || status.type() == fs::file_type::not_found)
            return {};
        if (status.type() == fs::file_type::symlink)
            return at;
    }
    return {};
}

bool Unchanged(const fs::path& source, const fs::path& copy) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(copy, error)))
        return false;
    // Each call clears the error on success, so each is checked on its own.
    const auto size = fs::file_size(copy, error);
    if (error || size != fs::file_size(source, error) || error)
        return false;
    const auto time = fs::last_write_time(copy, error);
    if (error || time != fs::last_write_time(source, error))
        return false;
    return !error;
}

// Written beside the final name and renamed over it, so that a host serving the folder meanwhile never
// sends half a file. The copy keeps the source's time, which is how a later export knows it.
bool WriteCopy(const fs::path& source, const fs::path& copy, std::string& error) {
    std::error_code fsError;
    fs::create_directories(copy.parent_path(), fsError);
    const fs::path part = copy.parent_path() / ("." + copy.filename().string() + ".part");
    // A link at the temporary name would be followed by the copy; the link itself goes.
    fs::remove(part, fsError);
    fsError.clear();
    fs::copy_file(source, part, fs::copy_options::overwrite_existing, fsError);
    if (!fsError) {
        const auto time = fs::last_write_time(source, fsError);
        if (!fsError)
            fs::last_write_time(part, time, fsError);
    }
    if (!fsError)
        fs::rename(part, copy, fsError);
    if (fsError) {
        error = "cannot write " + copy.string() + ": " + fsError.message();
        std::error_code ignored;
        fs::remove(part, ignored);
        return false;
    }
    return true;
}
} // namespace

std::optional<StaticExport::Result> StaticExport::Run(const fs::path& contentDir, const fs::path& target,
                                                      const Progress& progress, std::string& error) {
    std::error_code fsError;
    const fs::path root = fs::canonical(contentDir, fsError);
    if (fsError || !fs::is_directory(root)) {
        error = "content folder not found: " + contentDir.string();
        return std::nullopt;
    }
    fs::create_directories(target, fsError);
    const fs::path out = fs::canonical(target, fsError);
    if (fsError || !fs::is_directory(out)) {
        error = "cannot make the folder " + target.string();
        return std::nullopt;
    }
    // Exporting into the content folder would serve the export again, and the other way round would copy
    // files onto themselves.
    if (Within(root, out) || Within(out, root)) {
        error = "the export folder and the content folder " + root.string() + " must not contain each other";
        return std::nullopt;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, fsError); !fsError && it != fs::end(it);
         it.increment(fsError)) {
        const fs::path relative = it->path().lexically_relative(root);
        if (StaticFiles::Resolve(root, relative.generic_string()))
            files.push_back(relative);
    }
    if (fsError) {
        error = "cannot read the content folder: " + fsError.message();
        return std::nullopt;
    }
    std::sort(files.begin(), files.end());
    Result result;
    for (const fs::path& relative : files) {
        const fs::path link = LinkOnTheWay(out, relative);
        if (!link.empty()) {
            error = "refusing to write through the link " + link.string();
            return std::nullopt;
        }
        const fs::path source = root / relative;
        const fs::path copy = out / relative;
        if (Unchanged(source, copy)) {
            ++result.unchanged;
            continue;
        }
        if (!WriteCopy(source, copy, error))
            return std::nullopt;
        ++result.written;
        if (progress)
            progress(relative.generic_string());
    }
    return result;
}
