#include "server/Query.h"

#include "server/AccessLog.h"

#include <sqlite3.h>

Query::Query(sqlite3_stmt* statement) : m_statement(statement) {
    m_failed = statement == nullptr;
}

Query::~Query() {
    if (m_statement) {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
}

Query::Query(Query&& other) noexcept : m_statement(other.m_statement), m_failed(other.m_failed) {
    other.m_statement = nullptr;
}

Query& Query::Bind(int index, std::int64_t value) {
    if (m_statement && sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
        m_failed = true;
    return *this;
}

Query& Query::Bind(int index, double value) {
    if (m_statement && sqlite3_bind_double(m_statement, index, value) != SQLITE_OK)
        m_failed = true;
    return *this;
}

Query& Query::Bind(int index, std::string_view text) {
    if (m_statement && sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                                         SQLITE_TRANSIENT) != SQLITE_OK)
        m_failed = true;
    return *this;
}

Query& Query::Bind(int index, std::optional<std::int64_t> value) {
    return value ? Bind(index, *value) : BindNull(index);
}

Query& Query::BindBlob(int index, const void* data, int size) {
    if (m_statement && sqlite3_bind_blob(m_statement, index, data, size, SQLITE_TRANSIENT) != SQLITE_OK)
        m_failed = true;
    return *this;
}

Query& Query::BindNull(int index) {
    if (m_statement && sqlite3_bind_null(m_statement, index) != SQLITE_OK)
        m_failed = true;
    return *this;
}

bool Query::Next() {
    if (m_failed)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_failed = true;
        AccessLog::Error(std::string("database: ") + sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    }
    return false;
}

bool Query::Run() {
    while (Next()) {
    }
    return !m_failed;
}

std::int64_t Query::Int(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double Query::Real(int column) const {
    return sqlite3_column_double(m_statement, column);
}

std::string Query::Text(int column) const {
    const auto* text = sqlite3_column_text(m_statement, column);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::string Query::Blob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    if (!data)
        return {};
    return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

bool Query::IsNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}
