#pragma once

#include "server/DbConnection.h"
#include "server/Statement.h"

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;

// A connection to one SQLite file.
class SqliteConnection final : public DbConnection {
  public:
    ~SqliteConnection() override;

    // Opens (creating if needed) the file; null with a message in error on failure.
    static std::unique_ptr<SqliteConnection> Open(const std::string& path, std::string& error);

    Dialect Speaks() const override { return Dialect::Sqlite; }
    Query Prepare(const std::string& sql) override;
    bool Exec(const std::string& sql) override;
    int Changes() const override;
    bool Usable() override { return true; }
    bool BeginWrite() override { return Exec("BEGIN IMMEDIATE"); }
    // SQLite's rowid ids always follow the highest.
    bool FollowIds(const std::string&) override { return true; }

  private:
    explicit SqliteConnection(sqlite3* db) : db(db) {}

    sqlite3* db;
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements;
};
