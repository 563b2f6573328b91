#include "server/Query.h"

#include "server/AccessLog.h"

#include <sqlite3.h>

Query::Query(sqlite3_stmt* statement) : statement(statement) {
    failed = statement == nullptr;
}

Query::~Query() {
    if (statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
}

Query::Query(Query&& other) noexcept : statement(other.statement), failed(other.failed) {
    other.statement = nullptr;
}

Query& Query::Bind(int index, std::int64_t value) {
    if (statement && sqlite3_bind_int64(statement, index, value) != SQLITE_OK)
        failed = true;
    return *this;
}

Query& Query::Bind(int index, double value) {
    if (statement && sqlite3_bind_double(statement, index, value) != SQLITE_OK)
        failed = true;
    return *this;
}

Query& Query::Bind(int index, std::string_view text) {
    if (statement && sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT) != SQLITE_OK)
        failed = true;
    return *this;
}

Query& Query::Bind(int index, std::optional<std::int64_t> value) {
    return value ? Bind(index, *value) : BindNull(index);
}

Query& Query::BindBlob(int index, const void* data, int size) {
    if (statement && sqlite3_bind_blob(statement, index, data, size, SQLITE_TRANSIENT) != SQLITE_OK)
        failed = true;
    return *this;
}

Query& Query::BindNull(int index) {
    if (statement && sqlite3_bind_null(statement, index) != SQLITE_OK)
        failed = true;
    return *this;
}

bool Query::Next() {
    if (failed)
        return false;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        failed = true;
        AccessLog::Error(std::string("database: ") + sqlite3_errmsg(sqlite3_db_handle(statement)));
    }
    return false;
}

bool Query::Run() {
    while (Next()) {
    }
    return !failed;
}

std::int64_t Query::Int(int column) const {
    return sqlite3_column_int64(statement, column);
}

double Query::Real(int column) const {
    return sqlite3_column_double(statement, column);
}

std::string Query::Text(int column) const {
    const auto* text = sqlite3_column_text(statement, column);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::string Query::Blob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    if (!data)
        return {};
    return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

bool Query::IsNull(int column) const {
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}
