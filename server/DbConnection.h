#pragma once

#include "server/Query.h"

#include <string>

// One connection to the storage, SQLite or PostgreSQL, with its prepared statements cached by SQL text.
// Used by one thread at a time (the pool in Database hands it out). SQL is written once, with `?` or
// `?N` parameters, in the words both storages share; the few statements that differ ask Speaks().
class DbConnection {
  public:
    enum class Dialect { Sqlite, Postgres };

    virtual ~DbConnection() = default;
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    virtual Dialect Speaks() const = 0;
    virtual Query Prepare(const std::string& sql) = 0;
    // Runs SQL without parameters (schema, transaction control).
    virtual bool Exec(const std::string& sql) = 0;
    // Rows changed by the last statement run.
    virtual int Changes() const = 0;
    // False once the connection is lost (the server ended it, even while idle); the pool then drops it.
    virtual bool Usable() = 0;
    // Starts a transaction whose reads decide its writes: write transactions run one at a time, over
    // every instance sharing the database.
    virtual bool BeginWrite() = 0;
    // After rows of the table were inserted with ids of their own: later rows get higher ids.
    virtual bool FollowIds(const std::string& table) = 0;

  protected:
    DbConnection() = default;
};

// BeginWrite ... COMMIT; rolls back when not committed.
class Transaction {
  public:
    explicit Transaction(DbConnection& db) : db(db) { open = db.BeginWrite(); }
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
