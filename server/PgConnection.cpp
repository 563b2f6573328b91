/*
 * Runs SQL on PostgreSQL through libpq behind the Statement interface, accepting SQLite's `?`
 * placeholders. Prepare rewrites the placeholders, prepares the statement on the server and caches
 * it by its SQL text; the PgStatement then collects bound values, executes on the first Next and
 * steps through the rows libpq holds in memory. Exec takes the direct way for commands without
 * parameters. Both record the number of affected rows in the connection, which owns the statements
 * and must outlive them.
 */
#include "server/PgConnection.h"

#include "server/AccessLog.h"
#include "server/Statement.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {
// Type ids of the result columns read other than as text.
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
// Every write transaction holds this lock until it ends, as SQLite's BEGIN IMMEDIATE does the file.
constexpr long long kWriteLock = 0x6172636c;

void LogError(const char* what, const PGconn* connection) {
    std::string message = PQerrorMessage(connection);
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    AccessLog::Error(std::string("database: ") + what + ": " + message);
}
} // namespace

// One prepared statement with its bound values and current result. The column readers are valid
// only after Next has returned Row, since before that there is no result or row is -1.
class PgStatement final : public Statement {
  public:
    PgStatement(PgConnection& owner, PGconn* connection, std::string name, int count)
        : owner(owner), connection(connection), name(std::move(name)),
          values(static_cast<std::size_t>(count)), binary(static_cast<std::size_t>(count), 0) {}
    ~PgStatement() override { PQclear(result); }

    bool BindInt(int index, std::int64_t value) override { return Set(index, std::to_string(value), false); }
    bool BindReal(int index, double value) override {
        char text[32];
        // Seventeen significant digits bring every finite double back exactly: 0.1 is sent as
        // 0.10000000000000001. The longest such text has 24 characters, so it fits the buffer.
        std::snprintf(text, sizeof text, "%.17g", value);
        return Set(index, text, false);
    }
    bool BindText(int index, std::string_view text) override {
        // A text value cannot hold a NUL byte: refuse it rather than store a cut value.
        return text.find('\0') == std::string_view::npos && Set(index, std::string(text), false);
    }
    bool BindBlob(int index, const void* data, int size) override {
        // Sent in binary format, so the bytes need no escaping and may include NUL.
        return Set(index, std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)), true);
    }
    bool BindNull(int index) override {
        if (index < 1 || index > static_cast<int>(values.size()))
            return false;
        values[static_cast<std::size_t>(index - 1)].reset();
        return true;
    }

    Step Next() override {
        if (!result && !Execute())
            return Step::Error;
        // With two rows, row goes to 0 and 1 and then 2, which is Done. A command without rows is
        // Done at once. The result is kept, so only Reset lets the statement run again.
        return ++row < PQntuples(result) ? Step::Row : Step::Done;
    }

    std::int64_t Int(int column) const override {
        // Results arrive as text, where a boolean is `t` or `f`; strtoll would read both as 0. A
        // NULL column is an empty string and yields 0, so IsNull is needed to tell it apart.
        if (PQftype(result, column) == kBoolOid)
            return *PQgetvalue(result, row, column) == 't' ? 1 : 0;
        return std::strtoll(PQgetvalue(result, row, column), nullptr, 10);
    }
    double Real(int column) const override { return std::strtod(PQgetvalue(result, row, column), nullptr); }
    std::string Text(int column) const override {
        return std::string(PQgetvalue(result, row, column),
                           static_cast<std::size_t>(PQgetlength(result, row, column)));
    }
    std::string Blob(int column) const override {
        // A bytea column arrives in escaped text form and has to be decoded; other types are
        // returned as they came.
        if (PQftype(result, column) != kByteaOid)
            return Text(column);
        std::size_t size = 0;
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result, row, column)), &size);
        if (!bytes)
            return {};
        std::string blob(reinterpret_cast<const char*>(bytes), size);
        // The decoded buffer belongs to libpq's allocator, so it is copied first and then released
        // with PQfreemem.
        PQfreemem(bytes);
        return blob;
    }
    bool IsNull(int column) const override { return PQgetisnull(result, row, column) == 1; }

    // Also forgets the bound values: a parameter not bound again goes out as NULL on the next run.
    void Reset() override {
        PQclear(result);
        result = nullptr;
        row = -1;
        for (auto& value : values)
            value.reset();
    }

  private:
    // Parameters count from 1, as in SQLite, so index 1 fills values[0]. An index outside the
    // statement's parameters is refused and changes nothing.
    bool Set(int index, std::string value, bool isBlob) {
        if (index < 1 || index > static_cast<int>(values.size()))
            return false;
        values[static_cast<std::size_t>(index - 1)] = std::move(value);
        binary[static_cast<std::size_t>(index - 1)] = isBlob ? 1 : 0;
        return true;
    }

    bool Execute() {
        // The pointers refer into values, which must stay unchanged during the call. A null
        // pointer stands for SQL NULL.
        std::vector<const char*> pointers(values.size());
        std::vector<int> lengths(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            pointers[i] = values[i] ? values[i]->data() : nullptr;
            lengths[i] = values[i] ? static_cast<int>(values[i]->size()) : 0;
        }
        result = PQexecPrepared(connection, name.c_str(), static_cast<int>(values.size()), pointers.data(),
                                lengths.data(), binary.data(), 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            LogError("statement failed", connection);
            return false;
        }
        // PQcmdTuples gives the count as text, "3" for three updated rows, and an empty string for
        // commands without a count, which atoi turns into 0.
        owner.SetChanges(std::atoi(PQcmdTuples(result)));
        return true;
    }

    PgConnection& owner;
    PGconn* connection;
    std::string name;
    std::vector<std::optional<std::string>> values;
    std::vector<int> binary;
    PGresult* result = nullptr;
    int row = -1;
};

PgConnection::~PgConnection() {
    // The statements hold the bare connection pointer, so they go before it is closed.
    statements.clear();
    PQfinish(connection);
}

std::unique_ptr<PgConnection> PgConnection::Open(const std::string& uri, std::string& error) {
    PGconn* connection = PQconnectdb(uri.c_str());
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        error = connection ? PQerrorMessage(connection) : "cannot reach PostgreSQL";
        while (!error.empty() && error.back() == '\n')
            error.pop_back();
        // A failed attempt still returns an object that must be freed. Its message had to be
        // copied first, because the text belongs to the connection.
        PQfinish(connection);
        return nullptr;
    }
    // The server's notices ("already exists, skipping") are no news.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    // From here db owns the connection, so the early return below closes it through the
    // destructor.
    std::unique_ptr<PgConnection> db(new PgConnection(connection));
    if (PQsetClientEncoding(connection, "UTF8") != 0 || !db->Exec("SET client_min_messages = warning")) {
        error = PQerrorMessage(connection);
        return nullptr;
    }
    return db;
}

// Turns `?` and `?N` into `$N` and leaves quoted text alone. `a = ? AND b = ?` becomes `a = $1 AND
// b = $2` with count 2; `?2, ?` becomes `$2, $3` with count 3. A doubled quote inside a string
// closes and reopens it, so the string is still skipped whole.
std::string PgConnection::Numbered(std::string_view sql, int& count) {
    std::string out;
    out.reserve(sql.size() + 16);
    count = 0;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c != '?') {
            out += c;
            continue;
        }
        int number = 0;
        std::size_t digits = i + 1;
        while (digits < sql.size() && sql[digits] >= '0' && sql[digits] <= '9')
            number = number * 10 + (sql[digits++] - '0');
        if (digits == i + 1)
            number = count + 1; // a bare `?` is one more than the highest so far, as in SQLite
        i = digits - 1;
        // The highest number, not the number of marks: `?1` used twice needs one value.
        count = std::max(count, number);
        out += '$' + std::to_string(number);
    }
    return out;
}

// The Query points to a statement owned by the cache. Preparing the same text again returns that
// same statement, with its bindings and row position, so two uses of it must not overlap.
Query PgConnection::Prepare(const std::string& sql) {
    auto found = statements.find(sql);
    if (found != statements.end())
        return Query(found->second.get());
    int count = 0;
    const std::string numbered = Numbered(sql, count);
    const std::string name = "s" + std::to_string(statements.size() + 1);
    // No parameter types are given, so the server infers them from the SQL and converts the text
    // values itself.
    PGresult* prepared = PQprepare(connection, name.c_str(), numbered.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    PQclear(prepared);
    if (!ok) {
        LogError("cannot prepare", connection);
        return Query(nullptr);
    }
    auto& cached = statements[sql];
    cached = std::make_unique<PgStatement>(*this, connection, name, count);
    return Query(cached.get());
}

bool PgConnection::Exec(const std::string& sql) {
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (ok)
        changes = std::atoi(PQcmdTuples(result));
    PQclear(result);
    if (!ok)
        LogError("statement failed", connection);
    return ok;
}

bool PgConnection::Usable() {
    // Reading what arrived since the last statement sees a connection the server has closed: its last
    // words first, then the end of the stream.
    for (int read = 0; read < 2 && PQconsumeInput(connection) == 1; ++read) {
    }
    // A connection left inside an open or failed transaction is not idle and is refused as well.
    return PQstatus(connection) == CONNECTION_OK && PQtransactionStatus(connection) == PQTRANS_IDLE;
}

bool PgConnection::BeginWrite() {
    if (!Exec("BEGIN"))
        return false;
    if (Exec("SELECT pg_advisory_xact_lock(" + std::to_string(kWriteLock) + ")"))
        return true;
    // BEGIN has succeeded by now, so the transaction must be ended or the connection would not be
    // idle again.
    Exec("ROLLBACK");
    return false;
}

// Sets the id sequence past the ids already in the table. With a highest id of 41 it is set to 42,
// and `false` marks that value as not yet used, so the next insert gets 42; an empty table starts
// at 1.
bool PgConnection::FollowIds(const std::string& table) {
    // The table name comes from the code, never from outside.
    return Exec("SELECT setval(pg_get_serial_sequence('" + table +
                "', 'id'), (SELECT coalesce(max(id), 0) + 1 FROM " + table + "), false)");
}
