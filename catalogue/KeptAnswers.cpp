/*
 * Stores answer texts as one file per name and reads them back. The folder has to be set first,
 * since both directions do nothing without it. Write failures are logged and not reported to the
 * caller.
 */
#include "catalogue/KeptAnswers.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"

namespace {

// A local static is built on first use, so calls during static initialisation work too.
std::string& Folder() {
    static std::string folder;
    return folder;
}

// FNV-1a, 64 bits, as hex: stable across runs and builds.
std::string Hash(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits for 64 bits, plus the terminating null.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::filesystem::path FileOf(const std::string& name) {
    return std::filesystem::path(Folder()) / "kept" / (Hash(name) + ".json");
}

} // namespace

void KeptAnswers::SetFolder(std::string folder) {
    Folder() = std::move(folder);
}

void KeptAnswers::Keep(const std::string& name, const std::string& body) {
    if (Folder().empty())
        return;
    const std::filesystem::path file = FileOf(name);
    const std::filesystem::path part = file.string() + ".part";
    std::error_code ec;
    // The error code is not tested here: without the directory the stream fails to open and the
    // flush test reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << body;
        if (!out.flush()) {
            Log::Warning("Kept answer not written: " + part.string());
            return;
        }
    }
    // A rename replaces the old copy whole: a cut write never leaves half an answer.
    std::filesystem::rename(part, file, ec);
    if (ec)
        Log::Warning("Kept answer not replaced: " + file.string() + ": " + ec.message());
}

std::optional<std::string> KeptAnswers::Kept(const std::string& name) {
    if (Folder().empty())
        return std::nullopt;
    std::ifstream in(FileOf(name), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    // An empty file comes back as an empty string, not as nullopt.
    text << in.rdbuf();
    return text.str();
}

std::string KeptAnswers::CatalogueName(const std::optional<std::string>& classId) {
    return classId ? "catalogue:" + *classId : "catalogue";
}
