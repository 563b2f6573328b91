#pragma once

#include "server/Query.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection with its prepared statements cached by SQL text. Used by one thread at a time
// (the pool in Database hands it out).
class DbConnection {
  public:
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens (creating if needed) the file; null with a message in error on failure.
    static std::unique_ptr<DbConnection> Open(const std::string& path, std::string& error);

    Query Prepare(const std::string& sql);
    // Runs SQL without parameters (schema, transaction control).
    bool Exec(const std::string& sql);
    std::int64_t LastInsertId() const;
    int Changes() const;

  private:
    explicit DbConnection(sqlite3* db) : db(db) {}

    sqlite3* db;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back when not committed.
class Transaction {
  public:
    explicit Transaction(DbConnection& db) : db(db) { open = db.Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (open)
            db.Exec("ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Began() const { return open; }
    bool Commit() {
        open = false;
        return db.Exec("COMMIT");
    }

  private:
    DbConnection& db;
    bool open;
};
