/*
 * Runs SQL on one SQLite database and logs the failures of preparing and running it. Open sets up
 * the connection, and Prepare compiles each SQL text once and keeps the statement for later calls.
 * The connection owns those statements, so a Query must not outlive it.
 */
#include "server/SqliteConnection.h"

#include "server/AccessLog.h"
#include "server/Statement.h"

#include <sqlite3.h>

// Owns the prepared statement it is given. As in SQLite itself, parameters count from 1 and result
// columns from 0.
class SqliteStatement final : public Statement {
  public:
    explicit SqliteStatement(sqlite3_stmt* statement) : statement(statement) {}
    ~SqliteStatement() override { sqlite3_finalize(statement); }

    bool BindInt(int index, std::int64_t value) override {
        return sqlite3_bind_int64(statement, index, value) == SQLITE_OK;
    }
    bool BindReal(int index, double value) override {
        return sqlite3_bind_double(statement, index, value) == SQLITE_OK;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go right after the
    // call. The length is passed because a string_view need not end in NUL.
    bool BindText(int index, std::string_view text) override {
        return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    // A null data pointer binds NULL, whatever the size.
    bool BindBlob(int index, const void* data, int size) override {
        return sqlite3_bind_blob(statement, index, data, size, SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool BindNull(int index) override { return sqlite3_bind_null(statement, index) == SQLITE_OK; }

    // A lock still held when the busy timeout runs out also ends as Step::Error.
    Step Next() override {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            return Step::Row;
        if (rc == SQLITE_DONE)
            return Step::Done;
        AccessLog::Error(std::string("database: ") + sqlite3_errmsg(sqlite3_db_handle(statement)));
        return Step::Error;
    }

    std::int64_t Int(int column) const override { return sqlite3_column_int64(statement, column); }
    double Real(int column) const override { return sqlite3_column_double(statement, column); }
    // NULL reads as an empty string; IsNull tells the two apart. The text is fetched before its
    // size, since fetching may convert the value and change its length.
    std::string Text(int column) const override {
        const auto* text = sqlite3_column_text(statement, column);
        if (!text)
            return {};
        return std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    std::string Blob(int column) const override {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        if (!data)
            return {};
        return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    bool IsNull(int column) const override { return sqlite3_column_type(statement, column) == SQLITE_NULL; }

    // sqlite3_reset keeps the bound values, so they are cleared separately; a parameter not bound
    // again is then NULL instead of left over from the previous use.
    void Reset() override {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

  private:
    sqlite3_stmt* statement;
};

// The statements must go first: sqlite3_close refuses to close a connection that still has some.
SqliteConnection::~SqliteConnection() {
    statements.clear();
    sqlite3_close(db);
}

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed after reading it.
        error = db ? sqlite3_errmsg(db) : "cannot open database";
        sqlite3_close(db);
        return nullptr;
    }
    // Writers wait for each other instead of failing; readers never block writers in WAL mode.
    sqlite3_busy_timeout(db, 5000);
    // From here the object owns db, so the early return below closes it.
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    // foreign_keys and synchronous apply to this connection only and must be set on every open.
    if (!connection->Exec("PRAGMA journal_mode=WAL") || !connection->Exec("PRAGMA foreign_keys=ON") ||
        !connection->Exec("PRAGMA synchronous=NORMAL")) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    return connection;
}

// The key is the exact SQL text. Two calls with the same text share one statement, so the first
// Query must be finished before the second starts.
Query SqliteConnection::Prepare(const std::string& sql) {
    auto found = statements.find(sql);
    if (found != statements.end())
        return Query(found->second.get());
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
        AccessLog::Error(std::string("database: ") + sqlite3_errmsg(db));
        // Nothing is cached on failure, so the next call with this text compiles it again.
        return Query(nullptr);
    }
    auto& cached = statements[sql];
    cached = std::make_unique<SqliteStatement>(statement);
    return Query(cached.get());
}

bool SqliteConnection::Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        AccessLog::Error(std::string("database: ") + (message ? message : "error"));
        // SQLite allocated the message, so SQLite's own function must free it; null is allowed.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Counts the rows of the latest INSERT, UPDATE or DELETE, so read it before running another.
int SqliteConnection::Changes() const {
    return sqlite3_changes(db);
}
