#pragma once

#include "server/DbConnection.h"

#include <memory>
#include <string>

// Where the data lives, from --db: "postgresql://..." (or "postgres://...") is a PostgreSQL database,
// "sqlite:PATH" or any other text a SQLite file.
struct DbTarget {
    DbConnection::Dialect dialect = DbConnection::Dialect::Sqlite;
    // The file, or libpq's connection URI.
    std::string location;

    static DbTarget Of(const std::string& option);
    // True when PG* variables name a database, so that no --db means PostgreSQL.
    static bool EnvironmentNamesPostgres();
    // The location without its password, for messages.
    std::string Shown() const;
    // A new connection; null with a message in error on failure.
    std::unique_ptr<DbConnection> Connect(std::string& error) const;
};
