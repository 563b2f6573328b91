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

    // The add-module command: copies the bundle file into <content>/bundles/ and inserts the module
    // described by the metadata file with that bundle.
    static std::optional<std::int64_t> Publish(DbConnection& db, const std::filesystem::path& contentDir,
                                               const std::filesystem::path& bundleFile,
                                               const std::filesystem::path& metaFile, std::int64_t now,
                                               std::string& error);
};
