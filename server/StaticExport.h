#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Writes the files that the server serves under "/content/" into a folder, at the same paths, for a
// static host or CDN that --files-base-url points at: <files base url>bundles/x.zip is
// <folder>/bundles/x.zip. Files are served by the same rule as StaticFiles (a link that resolves outside
// the content folder is left out; links to folders are not followed). Nothing is written outside the
// folder: a link inside it on the way to a file stops the export. Files already there with the same size
// and time are left alone, so exporting again after add-module writes only what changed; nothing is
// deleted, since clients may still fetch an older bundle.
class StaticExport {
  public:
    struct Result {
        std::size_t written = 0;
        std::size_t unchanged = 0;
    };
    // Called with each file's path relative to the folder as it is written.
    using Progress = std::function<void(const std::string& path)>;

    // Null with the reason in error; files written before a failure stay (each is complete).
    static std::optional<Result> Run(const std::filesystem::path& contentDir,
                                     const std::filesystem::path& target, const Progress& progress,
                                     std::string& error);
};
