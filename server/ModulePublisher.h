#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class DbConnection;

// Puts a module into the catalogue from its metadata (the format is in docs/server-api.md), so that
// content is published without writing SQL.
class ModulePublisher {
  public:
    // Inserts the module, its bundles and material inside the caller's transaction; the new id, or
    // nothing with the reason in error.
    static std::optional<std::int64_t> Insert(DbConnection& db, const nlohmann::json& meta, std::int64_t now,
                                              std::string& error);

    // Replaces the module's row and parts by the metadata (a new version); its views, ratings and results
    // stay. Inside the caller's transaction; false with the reason in error.
    static bool Replace(DbConnection& db, std::int64_t moduleId, const nlohmann::json& meta, std::int64_t now,
                        std::string& error);
    static std::optional<std::int64_t> FindByName(DbConnection& db, const std::string& name);
    // The highest bundle version of the module, 0 when it has no bundle.
    static std::int64_t BundleVersion(DbConnection& db, std::int64_t moduleId);
    // Deletes the module with everything recorded about it, and its bundle files that no other module
    // uses.
    static bool Remove(DbConnection& db, const std::filesystem::path& contentDir, std::int64_t moduleId,
                       std::string& error);

    // The add-module command: copies the bundle file into <content>/bundles/ and inserts the module
    // described by the metadata file with that bundle; a module of the same name is replaced by this
    // new version, its bundle version one above the last (or the metadata's, when higher).
    static std::optional<std::int64_t> Publish(DbConnection& db, const std::filesystem::path& contentDir,
                                               const std::filesystem::path& bundleFile,
                                               const std::filesystem::path& metaFile, std::int64_t now,
                                               std::string& error);
};
