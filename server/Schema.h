#pragma once

#include <optional>
#include <string>

class DbConnection;

// The tables of the content server (docs/server-api.md describes them), built by numbered migrations
// that run on either storage. The schema_version table holds the number of the last one run.
class Schema {
  public:
    static constexpr int kVersion = 2;

    // Runs the migrations the database has not had; false with a message in error on failure, or when
    // the database is newer than kVersion (it is then left alone).
    static bool Migrate(DbConnection& db, std::string& error);
    // The stored version: 0 for a database without one; nothing when it cannot be read.
    static std::optional<int> VersionOf(DbConnection& db);
};
