#pragma once

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string>

// Serves the content folder under "/content/": bundles, thumbnails, avatars, videos, with byte ranges.
// A path that resolves (through "..", or a link) outside the folder is not found.
class StaticFiles {
  public:
    static void Register(httplib::Server& server, const std::filesystem::path& contentRoot);

    // The file a request path names inside root (already canonical), or nothing.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root,
                                                        const std::string& path);
    static const char* ContentTypeOf(const std::filesystem::path& file);
};
