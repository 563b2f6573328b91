/*
 * Wraps one SQLite handle and the statements prepared on it. Open configures the handle, Prepare
 * keeps compiled statements for reuse by their SQL text, and the destructor releases both. The
 * handle is opened without SQLite's own mutex, so only one thread may use a connection at a time.
 */
#include "server/DbConnection.h"

#include "server/AccessLog.h"

#include <sqlite3.h>

#include <memory>

DbConnection::~DbConnection() {
    // Statements go first: sqlite3_close refuses to close a handle that still has unfinalized
    // ones.
    for (auto& [sql, statement] : statements)
        sqlite3_finalize(statement);
    sqlite3_close(db);
}

std::unique_ptr<DbConnection> DbConnection::Open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open database";
        // SQLite can hand back a handle even when opening fails; it is closed once its message is
        // copied.
        sqlite3_close(db);
        return nullptr;
    }
    // Writers wait for each other instead of failing; readers never block writers in WAL mode.
    sqlite3_busy_timeout(db, 5000);
    std::unique_ptr<DbConnection> connection(new DbConnection(db));
    if (!connection->Exec("PRAGMA journal_mode=WAL") || !connection->Exec("PRAGMA foreign_keys=ON") ||
        !connection->Exec("PRAGMA synchronous=NORMAL")) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    return connection;
}

Query DbConnection::Prepare(const std::string& sql) {
    auto found = statements.find(sql);
    // Queries with the same text share one statement, so the first must be done before the second
    // starts.
    if (found != statements.end())
        return Query(found->second);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
        AccessLog::Error(std::string("database: ") + sqlite3_errmsg(db));
        return Query(nullptr);
    }
    statements.emplace(sql, statement);
    return Query(statement);
}

bool DbConnection::Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        AccessLog::Error(std::string("database: ") + (message ? message : "error"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// SQLite keeps this per connection, so read it on the lease that did the insert.
std::int64_t DbConnection::LastInsertId() const {
    return sqlite3_last_insert_rowid(db);
}

int DbConnection::Changes() const {
    return sqlite3_changes(db);
}
